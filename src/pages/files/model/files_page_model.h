// The files page as a view-model: one entry per recorded file offer, "Save as...", "Cancel" and
// "Clear finished/failed", and the changes since the page last looked, row by row.
#pragma once

#include "dcc/transfers.h"
#include "pages/files/model/transfer_pace.h"
#include "engine/model/list_item.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::dcc {
struct PENDING_FILE;
}

namespace parlix::engine {
class UiDispatcher;
class UiServices;
}  // namespace parlix::engine

namespace parlix::pages {

// One shown entry: the list entry and the sentence about how its transfer ended (empty while
// there is nothing to say).
struct FileRow {
    engine::ListItem entry;
    std::u16string note;
    bool outgoing = false;  // a file of ours offered to the nick (entry.Name1)
    std::int64_t recordedAt = 0;  // when the offer came or was made, milliseconds since 1970 (UTC)
    PaceText pace;          // the speed column: speed, and time left while it runs
    bool openable = false;  // a file received whole: "Open" and "Show in folder" in place of "Cancel"
};

// One step of bringing the shown rows up to date. Steps apply in order, each to the rows as the
// steps before it left them: Remove takes count rows from first, Insert puts rows at first,
// Change replaces the rows from first with rows.
struct RowsStep {
    enum class Kind { Remove, Insert, Change };
    Kind kind = Kind::Change;
    int first = 0;
    int count = 0;
    std::vector<FileRow> rows;  // Insert and Change
};

// What to do with a chosen file that already holds the start of the offered one.
enum class ExistingFileChoice { Resume, Overwrite, Rename, Cancel };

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
    ~FilesPageModel();
    FilesPageModel(const FilesPageModel&) = delete;
    FilesPageModel& operator=(const FilesPageModel&) = delete;

    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }
    // The Resume / Overwrite / Rename question (title, text); the widget shows it as a message
    // box, tests answer it. Unset, the answer is Rename: nothing is continued or written over
    // without the user's word.
    using AskExistingFile = std::function<ExistingFileChoice(const std::u16string& title, const std::u16string& text)>;
    void SetAskExistingFile(AskExistingFile ask) { m_askExisting = std::move(ask); }
    // With on, the save dialog starts in dcc::SaveFolder() (the last folder used, else the
    // download folder) and every chosen file's folder is remembered. Off (the default), it is
    // given the bare name.
    void SetStartInSaveFolder(bool on) { m_startInSaveFolder = on; }
    // Raises a change with an empty name: every property, TheFiles included, is read again.
    void Refresh() const;

    // One entry per record in order of arrival: Name1 the sender's nick, Name2 the offered file
    // name with its direction and control characters escaped ("<U+202E>"), Name3
    // "address:port", Name4 the transfer's state caption (empty until a transfer was started),
    // Name5 the kind of address when it is not on the internet ("loopback: this computer"),
    // the File_* fields (File_RemoteName the name as offered) and Ptr the record's identity.
    // File_Status is 1 once the record has a transfer, so the entry shows its state instead of
    // "Save as...".
    std::vector<engine::ListItem> TheFiles() const;
    // True while a started transfer has not ended: the page then reads the list again a few
    // times a second.
    bool AnyRunning() const;
    // True while some transfer has ended (complete or failed): "Clear finished/failed" has work.
    bool AnyEnded() const;

    // The steps that turn the rows of the previous call (none before the first) into the rows
    // of the list now: removed records, new records, and rows whose record moved on. The cost
    // is one pass over the list, whatever changed, so a page can take a flood of offers as a
    // few inserts instead of building every row for each one.
    std::vector<RowsStep> Update();

    // "Save as..." of the entry whose Ptr is tag. An offer from an address that is not on the
    // internet (this computer, a private network ...) is asked about first, since accepting
    // connects there. Then asks for a new file, suggesting the offered name without folders,
    // leading dots or direction controls, and starts the transfer; when it ends the file is
    // shown in the file manager and a failure is told in the offer's server window. A cancelled
    // question or dialog does nothing; a target that exists already is never written to, and
    // the user is told so. For a SEND offer a chosen file that holds its start (the ".part" a
    // broken transfer left, or a shorter file) is asked about: Resume continues it, Overwrite
    // starts afresh, Rename saves beside it under a free name.
    void Accept(std::uint64_t tag);
    // "Cancel" of the entry whose Ptr is tag: stops its transfer, waiting for it, and removes the
    // record; the file received so far stays on disk, and the file manager is not opened for it.
    // The list is read again.
    void Cancel(std::uint64_t tag);
    // "Clear finished/failed": removes every entry whose transfer has ended; their files stay.
    void ClearEnded();
    // "Open" and "Show in folder" of a file received whole (the entry whose Ptr is tag): the
    // file goes to the desktop to be opened (told when it cannot be), or is shown in the file
    // manager. Nothing for any other entry.
    void Open(std::uint64_t tag);
    void ShowInFolder(std::uint64_t tag);

private:
    // What a shown row was made from, to see whether its record moved on.
    struct Shown {
        std::weak_ptr<dcc::PENDING_FILE> record;
        std::int64_t bytes = 0;
        int state = 0;
        int endReason = 0;
        bool started = false;
        std::u16string speed;  // moves while bytes do not, for a transfer that stalls
    };

    engine::UiServices& m_services;
    engine::UiDispatcher& m_dispatcher;
    dcc::TransferEnded EndHandler(const std::shared_ptr<dcc::PENDING_FILE>& record);
    void Started(dcc::AcceptResult result, std::uint64_t tag, const std::u16string& path);
    // Asks about a partial file at path; false when the accept should go no further.
    bool ContinuePartial(const std::shared_ptr<dcc::PENDING_FILE>& record, std::u16string& path,
                         dcc::AcceptResult& result);

    PropertyChanged m_changed;
    AskExistingFile m_askExisting;
    bool m_startInSaveFolder = false;
    std::vector<Shown> m_shown;
};

}  // namespace parlix::pages
