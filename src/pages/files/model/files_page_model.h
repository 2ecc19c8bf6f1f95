// The files page as a view-model: one entry per recorded file offer, "Save as..." and "Cancel".
#pragma once

#include "engine/model/list_item.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {
class UiDispatcher;
class UiServices;
}  // namespace parlix::engine

namespace parlix::pages {

// Works on the process-wide files list. Every read of TheFiles is a new snapshot: sizes, counts
// and states are those of that moment, so a page that shows a running transfer reads it again
// while AnyRunning is true. UI thread only.
class FilesPageModel {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;

    // services answers the save dialog and reveals received files; dispatcher brings the end of
    // a transfer back to the UI thread. Both must outlive every transfer (the app stops them all
    // before it lets them go).
    FilesPageModel(engine::UiServices& services, engine::UiDispatcher& dispatcher);

    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }
    // Raises a change with an empty name: every property, TheFiles included, is read again.
    void Refresh() const;

    // One entry per record in order of arrival: Name1 the sender's nick, Name2 the offered file
    // name, Name3 "address:port", Name4 the transfer's state caption (empty until a transfer was
    // started), the File_* fields and Ptr the record's identity. File_Status is 1 once the record
    // has a transfer, so the entry shows its state instead of "Save as...".
    std::vector<engine::ListItem> TheFiles() const;
    // True while a started transfer has not ended: the page then reads TheFiles again a few
    // times a second.
    bool AnyRunning() const;

    // "Save as..." of the entry whose Ptr is tag: asks for the target, suggesting the offered
    // name without folders or leading dots, and starts the transfer; when it ends the file is
    // shown in the file manager. A cancelled dialog does nothing; a target that exists already
    // is never written to, and the user is told so.
    void Accept(std::uint64_t tag);
    // "Cancel" of the entry whose Ptr is tag: stops its transfer, waiting for it, and removes the
    // record; the file received so far stays on disk, and the file manager is not opened for it.
    // The list is read again.
    void Cancel(std::uint64_t tag);

private:
    engine::UiServices& m_services;
    engine::UiDispatcher& m_dispatcher;
    PropertyChanged m_changed;
};

}  // namespace parlix::pages
