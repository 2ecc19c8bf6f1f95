// The process-wide secret key with its own lock, taken after the settings lock when both are held.
#include "settings/secret_keeper.h"

#include <mutex>

#include "settings/data_folder.h"
#include "settings/secret_box.h"
#include "settings/secret_key.h"

namespace parlix::settings {

namespace {

struct Keeper {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;
    std::optional<SecretKey> key;

    const std::filesystem::path& Folder()
    {
        // Empty when there is no home folder: then no key can be had.
        if (!folder) folder = DefaultKeyFolder().value_or(std::filesystem::path());
        return *folder;
    }
};

Keeper& TheKeeper()
{
    static Keeper keeper;
    return keeper;
}

}  // namespace

void SetSecretKeyFolder(const std::filesystem::path& folder)
{
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.mutex);
    keeper.folder = folder;
    keeper.key.reset();
}

std::filesystem::path SecretKeyFolder()
{
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.mutex);
    return keeper.Folder();
}

std::optional<std::string> SealWithUserKey(std::string_view plain, std::string_view label)
{
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.mutex);
    if (!keeper.key) keeper.key = LoadOrCreateSecretKey(keeper.Folder());
    if (!keeper.key) return std::nullopt;
    return SealSecret(plain, label, *keeper.key);
}

std::string RevealWithUserKey(std::string_view stored, std::string_view label)
{
    if (!IsSealed(stored)) return std::string(stored);
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.mutex);
    // Reading never creates a key: without one nothing sealed can open anyway.
    if (!keeper.key) keeper.key = ReadSecretKey(keeper.Folder());
    if (!keeper.key) return {};
    return OpenSecret(stored, label, *keeper.key).value_or(std::string());
}

}  // namespace parlix::settings
