// Looks up UI strings in the current language and keeps the process-wide language cache.
#include "settings/ui_strings.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::settings {
namespace {

constexpr std::int32_t kUnresolved = -1;

// The resolved language together with a generation that every reset advances. A thread that
// read `lang` before a reset must not store that stale answer after it: the generation it saw
// no longer matches, so its store fails and it resolves again.
struct LanguageCache {
    std::uint32_t generation;
    std::int32_t language;
};

std::atomic<LanguageCache> g_cache{LanguageCache{0, kUnresolved}};
static_assert(std::atomic<LanguageCache>::is_always_lock_free);

std::mutex g_sourceMutex;
std::shared_ptr<SystemLanguageSource> g_source;

std::shared_ptr<SystemLanguageSource> InstalledSource() {
    std::lock_guard lock(g_sourceMutex);
    return g_source;
}

int SystemLanguage() {
    const auto source = InstalledSource();
    return source ? source->PrimaryLanguage() : kEnglishLanguage;
}

// Numbers without a table are stored as English, which they select anyway; this also keeps a
// `lang` of -1 from looking like an empty cache.
int Normalized(int number) {
    const auto languages = UiLanguages();
    const bool hasTable = std::ranges::any_of(
        languages, [number](const UiLanguage& language) { return language.number == number; });
    return hasTable ? number : kEnglishLanguage;
}

int ResolveLanguage() {
    // `lang` in the settings, when it holds an integer, overrides the desktop's language.
    const std::optional<int> chosen = ParseRootInt(keys::kLanguage);
    return Normalized(chosen ? *chosen : SystemLanguage());
}

}  // namespace

int SystemUiLanguage() {
    return Normalized(SystemLanguage());
}

int CurrentLanguage() {
    LanguageCache seen = g_cache.load(std::memory_order_acquire);
    while (seen.language == kUnresolved) {
        const LanguageCache resolved{seen.generation, ResolveLanguage()};
        // On failure `seen` holds the newer state: either another thread's answer or a reset.
        if (g_cache.compare_exchange_strong(seen, resolved, std::memory_order_acq_rel)) {
            return resolved.language;
        }
    }
    return seen.language;
}

std::u16string txt(int index) {
    if (index < 0 || index >= kUiStringCount) {
        return {};
    }
    return std::u16string(UiStringTable(CurrentLanguage())[static_cast<std::size_t>(index)]);
}

void ResetLanguageCache() {
    LanguageCache seen = g_cache.load(std::memory_order_relaxed);
    while (!g_cache.compare_exchange_weak(seen, LanguageCache{seen.generation + 1, kUnresolved},
                                          std::memory_order_acq_rel)) {
    }
}

void SetSystemLanguageSource(std::shared_ptr<SystemLanguageSource> source) {
    {
        std::lock_guard lock(g_sourceMutex);
        g_source = std::move(source);
    }
    ResetLanguageCache();
}

}  // namespace parlix::settings
