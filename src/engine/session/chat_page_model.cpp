// ChatPageModel: the page's session, its property notifications and the hand-off to the UI thread.
#include "engine/session/chat_page_model.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/session/chat_page_control.h"
#include "engine/session/ui_dispatcher.h"

namespace parlix::engine {

namespace {

// RunOnUiAndWait for the page behind control; shared with the session's UI runner, which other
// threads may still hold after the page is gone (then it gives up).
bool RunOnUiAndWaitFor(UiDispatcher& dispatcher, const std::shared_ptr<ChatPageModel::Control>& control,
                       const std::function<void()>& work);

}  // namespace

ChatPageModel::ChatPageModel(UiDispatcher& dispatcher, SessionHooks* hooks)
    : m_dispatcher(dispatcher), m_hooks(hooks), m_control(std::make_shared<Control>())
{
    m_control->page = this;
}

ChatPageModel::~ChatPageModel()
{
    {
        std::lock_guard lock(m_control->mutex);
        m_control->closing = true;
        m_control->page = nullptr;
    }
    m_control->changed.notify_all();
    StopSessionThread();
    DropOutgoing();
    if (m_session && m_session->chatPage == this) {
        m_session->chatPage = nullptr;
        m_session->SetRunnerOnUi(nullptr);
    }
}

void ChatPageModel::SetSession(std::shared_ptr<SERVER> session)
{
    m_session = std::move(session);
    if (!m_session) return;
    m_session->chatPage = this;
    m_session->SetRunnerOnUi([&dispatcher = m_dispatcher, control = m_control](const std::function<void()>& work) {
        return RunOnUiAndWaitFor(dispatcher, control, work);
    });
}

void ChatPageModel::RaisePropertyChanged(std::string_view name)
{
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this, name = std::string(name)] { RaisePropertyChanged(name); });
        return;
    }
    if (m_delivering) {
        HoldNotification(name);
        return;
    }
    if (m_propertyChanged) m_propertyChanged(name);
}

void ChatPageModel::HoldNotification(std::string_view name)
{
    if (name == "Names" || name == "WindowList") {
        (name == "Names" ? m_namesChanged : m_windowListChanged) = true;
        return;
    }
    // A read changes few distinct properties, so a short list searched in full is enough.
    if (std::find(m_heldNotifications.begin(), m_heldNotifications.end(), name) == m_heldNotifications.end()) {
        m_heldNotifications.emplace_back(name);
    }
}

void ChatPageModel::ReleaseNotifications()
{
    if (std::exchange(m_windowListChanged, false)) RaisePropertyChanged("WindowList");
    if (std::exchange(m_namesChanged, false)) RaisePropertyChanged("Names");
    const std::vector<std::string> held = std::exchange(m_heldNotifications, {});
    for (const std::string& name : held) RaisePropertyChanged(name);
}

void ChatPageModel::PostToUi(std::function<void()> task)
{
    if (m_dispatcher.IsUiThread()) {
        task();
        return;
    }
    // A task that finds the page destroyed has nowhere to go, and one that finds the session
    // closed for good must not act for it any more (run startup commands, record file offers,
    // wake the chatbot), so both are dropped.
    m_dispatcher.Post([control = m_control, task = std::move(task)] {
        if (control->page && !control->closing) task();
    });
}

void ChatPageModel::QueueOnUi(std::function<void()> task)
{
    m_dispatcher.Post([control = m_control, task = std::move(task)] {
        if (control->page && !control->closing) task();
    });
}

bool ChatPageModel::RunOnUiAndWait(const std::function<void()>& work)
{
    return RunOnUiAndWaitFor(m_dispatcher, m_control, work);
}

namespace {

bool RunOnUiAndWaitFor(UiDispatcher& dispatcher, const std::shared_ptr<ChatPageModel::Control>& control,
                       const std::function<void()>& work)
{
    if (dispatcher.IsUiThread()) {
        work();
        return true;
    }
    struct Wait {
        bool started = false;
        bool done = false;
        bool abandoned = false;
    };
    auto wait = std::make_shared<Wait>();
    // work is used by reference: the task runs it only while this caller still waits for it.
    dispatcher.Post([control, wait, &work] {
        {
            std::lock_guard lock(control->mutex);
            if (wait->abandoned || !control->page) return;
            wait->started = true;
        }
        work();
        {
            std::lock_guard lock(control->mutex);
            wait->done = true;
        }
        control->changed.notify_all();
    });
    std::unique_lock lock(control->mutex);
    // Giving up is allowed only before the work started; once it runs, it finishes soon.
    control->changed.wait(lock, [&] {
        return wait->done || ((control->closing || control->stopping || !control->page) && !wait->started);
    });
    wait->abandoned = !wait->done;
    return wait->done;
}

}  // namespace

bool ChatPageModel::IsClosing() const
{
    std::lock_guard lock(m_control->mutex);
    return m_control->closing;
}

settings::IdentityValues ChatPageModel::ReadStoredIdentity() const
{
    return m_identitySource ? m_identitySource() : settings::ReadIdentity();
}

}  // namespace parlix::engine
