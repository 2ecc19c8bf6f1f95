// The chat page's wiring of the chat's look: nick column and colours, quiet joins, fonts, unread marker.
#include "pages/chat/chat_page.h"

#include <QEvent>
#include <QFont>
#include <QLocale>
#include <QStringList>

#include <vector>

#include "engine/inbound/read_marker_sync.h"
#include "engine/session/server.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_view_adapter.h"
#include "pages/chat/names_pane.h"
#include "render/qt/chat_text_view.h"
#include "render/qt/topic_bar.h"
#include "settings/chat_look.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

std::u16string Message(settings::UiMessage which)
{
    return settings::FormatUiMessage(which);
}

// The family the chat draws in; the desktop's font when none is set.
QFont ChatFontOf(const settings::ChatLook& look, const QFont& desktop)
{
    QFont font = desktop;
    if (look.fontFamily == settings::kFontMonospace) {
        // The generic name finds the desktop's fixed-pitch font; the hint covers a desktop
        // without that alias.
        font.setFamilies({QStringLiteral("monospace"), QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    } else if (!look.fontFamily.empty()) {
        font.setFamilies({QString::fromStdU16String(look.fontFamily)});
    }
    return font;
}

}  // namespace

void ChatPage::BindChatLook()
{
    m_chat->SetNickColumn(true);
    m_adapter->SetStoreSwitchHandlers(
        [this](const engine::LineStore* from, const engine::LineStore* to) {
            // Leaving a window: what it showed up to now counts as read, here and on the
            // user's other clients.
            if (from == to || !from) return;
            if (engine::IRCWINDOWBASE* window = WindowOfStore(from)) engine::MarkWindowRead(*Session(), *window);
        },
        [this](const engine::LineStore*, const engine::LineStore* to) { ShowReadMarkerOf(to); });
    m_input->setToolTip(QString::fromStdU16String(Message(settings::UiMessage::ReadMarkerKeyTip)));
}

void ChatPage::ApplyChatLook()
{
    const settings::ChatLook look = settings::ReadChatLook();
    // The locale says a list its own way: "a, b and c", "a、b和c".
    const auto list = [](const std::vector<std::u16string>& nicks) {
        QStringList names;
        for (const std::u16string& nick : nicks) names.append(QString::fromStdU16String(nick));
        return QLocale().createSeparatedList(names).toStdU16String();
    };
    m_chat->SetQuietJoins(static_cast<render::QuietJoins>(look.quietJoins), look.quietMinutes,
                          {Message(settings::UiMessage::CondensedJoined), Message(settings::UiMessage::CondensedLeft),
                           Message(settings::UiMessage::CondensedIsNow), list});
    // The letter size stays with each widget: only the family is taken from the setting.
    const QFont family = ChatFontOf(look, QWidget::font());
    for (QWidget* widget : {static_cast<QWidget*>(m_chat), static_cast<QWidget*>(m_topic),
                            static_cast<QWidget*>(m_names), static_cast<QWidget*>(m_input)}) {
        QFont font = family;
        if (widget->font().pixelSize() > 0) font.setPixelSize(widget->font().pixelSize());
        widget->setFont(font);
    }
    ApplyNickColours();
    // The names pane colours its nicks by the same setting.
    ShowNames();
}

void ChatPage::ApplyNickColours()
{
    const auto& session = Session();
    const bool on = settings::ReadChatLook().nickColours;
    m_chat->SetNickColours(on, session ? session->Identity().nick : std::u16string(),
                           session ? session->support.Mapping() : engine::CaseMapping::Rfc1459);
}

engine::IRCWINDOWBASE* ChatPage::WindowOfStore(const engine::LineStore* store) const
{
    const auto& session = Session();
    if (!session || !store) return nullptr;
    if (&session->lines == store) return session.get();
    for (const auto& window : session->windows) {
        if (&window->lines == store) return window.get();
    }
    return nullptr;
}

void ChatPage::ShowReadMarkerOf(const engine::LineStore* store)
{
    const engine::IRCWINDOWBASE* window = WindowOfStore(store);
    if (!window || !window->readMarker || *window->readMarker < window->lines.FirstLineNumber()) {
        // Never left, or every line it marked is gone: nothing to mark.
        m_chat->SetReadMarker(window && window->readMarker ? std::optional<std::size_t>(0) : std::nullopt);
        return;
    }
    m_chat->SetReadMarker(static_cast<std::size_t>(*window->readMarker - window->lines.FirstLineNumber()));
}

void ChatPage::MarkShownWindowRead()
{
    engine::IRCWINDOWBASE* window = WindowOfStore(m_adapter->ShownStore());
    if (!window) return;
    engine::MarkWindowRead(*Session(), *window);
    ShowReadMarkerOf(m_adapter->ShownStore());
}

void ChatPage::changeEvent(QEvent* event)
{
    // The main window losing the focus counts as leaving the window shown.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) MarkShownWindowRead();
    QWidget::changeEvent(event);
}

}  // namespace parlix::pages
