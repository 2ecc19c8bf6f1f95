// The chat page's channel actions: topic, the join and topic dialog, leave, channel list, links.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {
class ChatPageModel;
}

namespace parlix::commands {

// Works on one chat page's session, on the UI thread. It also holds the state of the page's
// shared input dialog, which the page shows when asked and whose text it writes back into i2.
class ChannelActions {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;

    // What the shared dialog was opened for.
    enum DialogModes { kNoDialog = 0, kJoinDialog = 1, kTopicDialog = 2 };

    explicit ChannelActions(engine::ChatPageModel& page) : m_page(page) {}

    // Called with "i1", "i2", "InputSuggestions" or "DialogMode" when that property changed.
    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }
    // The page shows its input dialog with i1 as prompt, i2 as text and InputSuggestions.
    void SetShowDialog(std::function<void()> show) { m_showDialog = std::move(show); }
    // The page opens its topic bar.
    void SetOpenTopicBar(std::function<void()> open) { m_openTopicBar = std::move(open); }

    // The dialog's prompt, its text (written back by the dialog), its suggestions and its mode.
    const std::u16string& i1() const { return m_i1; }
    void Seti1(std::u16string value);
    const std::u16string& i2() const { return m_i2; }
    void Seti2(std::u16string value);
    const std::vector<std::u16string>& InputSuggestions() const { return m_suggestions; }
    int DialogMode() const { return m_dialogMode; }
    void SetDialogMode(int mode);

    // Topic button, for a channel: an operator gets the dialog with the current topic, anyone
    // else asks the server for the topic.
    void TopicAction();
    // The join dialog, with the session's favourite channels as suggestions.
    void OpenJoinDialog();
    // The dialog's primary button: joins the channel in i2 or sets the topic to i2.
    void DialogAccept();
    // Leave button: a channel is parted (its window goes when the server confirms), a query
    // window is closed at once.
    void Leave();
    // Asks the server for the channel list.
    void ChannelList();
    // A channel link: joins the channel of that name as it stands. A name that holds a line
    // break could not be sent whole, so nothing is sent for it.
    void JoinChannel(std::u16string_view name);

private:
    void Notify(std::string_view name) const;

    engine::ChatPageModel& m_page;
    PropertyChanged m_changed;
    std::function<void()> m_showDialog;
    std::function<void()> m_openTopicBar;
    std::u16string m_i1;
    std::u16string m_i2;
    std::vector<std::u16string> m_suggestions;
    int m_dialogMode = kNoDialog;
};

}  // namespace parlix::commands
