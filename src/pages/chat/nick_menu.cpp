// The names pane's context menu: private message, whois, CTCP, the notify list, operations and scripts.
#include "pages/chat/nick_menu.h"

#include <QMenu>

#include "commands/nick_list_actions.h"
#include "controls/plain_text.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::pages {

namespace {

// Indexes of the captions that Caption fetches through settings::txt; they have to stay in step
// with that text table.
constexpr int kPrivateMessageText = 33;
constexpr int kOperationsText = 55;
constexpr int kScriptsText = 39;

using Action = void (commands::NickListActions::*)();

// The entry keeps a reference to actions and runs the member function on it when triggered. With
// menu as the connection's context, the connection ends when the menu is destroyed.
void AddEntry(QMenu* menu, const QString& caption, const char* name, commands::NickListActions& actions, Action action)
{
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    QObject::connect(entry, &QAction::triggered, menu, [&actions, action] { (actions.*action)(); });
}

QString Caption(int index)
{
    return QString::fromStdU16String(settings::txt(index));
}

void AddOperations(QMenu* operations, commands::NickListActions& actions)
{
    using A = commands::NickListActions;
    struct Entry {
        const char* caption;
        const char* name;
        Action action;
    };
    // The table holds member function pointers and no actions object, so one static copy serves
    // every menu built. A row of null pointers stands for a separator.
    static const Entry kEntries[] = {
        {"Kick", "Kick", &A::Kick},          {"Ban", "Ban", &A::Ban},
        {nullptr, nullptr, nullptr},         {"Op", "Op", &A::Op},
        {"Deop", "Deop", &A::Deop},          {"Voice", "Voice", &A::Voice},
        {"Devoice", "Devoice", &A::Devoice}, {"Halfop", "Halfop", &A::Halfop},
        {"Dehalfop", "Dehalfop", &A::Dehalfop}, {"Owner", "Owner", &A::Owner},
        {"Deowner", "Deowner", &A::Deowner},
    };
    for (const Entry& entry : kEntries) {
        // Has to come before AddEntry, since a separator row has neither a name nor an action to
        // call.
        if (entry.caption == nullptr) {
            operations->addSeparator();
            continue;
        }
        AddEntry(operations, QLatin1String(entry.caption), entry.name, actions, entry.action);
    }
}

}  // namespace

QMenu* BuildNickMenu(commands::NickListActions& actions, QWidget* parent)
{
    using A = commands::NickListActions;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("NickMenu"));
    AddEntry(menu, Caption(kPrivateMessageText), "PrivateMessage", actions, &A::PrivateMessage);
    AddEntry(menu, QStringLiteral("Whois"), "Whois", actions, &A::Whois);
    AddEntry(menu, QStringLiteral("CTCP Version"), "CtcpVersion", actions, &A::CtcpVersion);
    AddEntry(menu, QStringLiteral("CTCP Time"), "CtcpTime", actions, &A::CtcpTime);
    AddEntry(menu, QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::NotifyAddEntry)),
             "AddToNotifyList", actions, &A::AddToNotifyList);
    menu->addSeparator();

    // Submenus made with addMenu belong to menu and are deleted with it, so the caller has only
    // one object to free.
    QMenu* operations = menu->addMenu(Caption(kOperationsText));
    operations->setObjectName(QStringLiteral("Operations"));
    AddOperations(operations, actions);

    QMenu* scripts = menu->addMenu(Caption(kScriptsText));
    scripts->setObjectName(QStringLiteral("Scripts"));
    // The script titles are read once, here, so a script added while the menu exists shows up only
    // in the next menu built.
    for (const auto& title : actions.ScriptMenu()) {
        // PlainCaption shapes only what is shown. The handler captures its own copy of the
        // unaltered title, because RunScriptOnNicks finds the script by it and the loop variable
        // is gone by the time the entry is clicked.
        QAction* entry = scripts->addAction(controls::PlainCaption(QString::fromStdU16String(title)));
        QObject::connect(entry, &QAction::triggered, menu, [&actions, title] { actions.RunScriptOnNicks(title); });
    }
    // Must follow the loop, as it depends on the entries added there: with no scripts the submenu
    // stays visible but greyed out.
    scripts->setEnabled(!scripts->isEmpty());
    return menu;
}

}  // namespace parlix::pages
