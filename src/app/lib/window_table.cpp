// The window table and the refreshes that walk it.
#include "app/lib/window_table.h"

#include "app/lib/app_palette.h"
#include "app/lib/main_window.h"
#include "engine/session/server.h"
#include "settings/theme.h"

#include <map>

namespace parlix::app {

namespace {

// Keyed by native handle; UI thread only.
std::map<quintptr, MainWindow*>& Table()
{
    // Built on the first call, so it does not depend on the order in which other static objects
    // are set up.
    static std::map<quintptr, MainWindow*> table;
    return table;
}

}  // namespace

void EnterWindow(MainWindow* window)
{
    // A second window under the same handle would replace the first entry.
    Table()[window->Handle()] = window;
}

void LeaveWindow(MainWindow* window)
{
    // Searched by pointer, so a window in destruction is not asked for its handle. A window that
    // was never entered changes nothing.
    std::erase_if(Table(), [window](const auto& entry) { return entry.second == window; });
}

std::vector<MainWindow*> Windows()
{
    // Callers walk a copy, so a window that enters or leaves during a refresh does not upset their
    // loop. The pointers are not owned and end with their windows.
    std::vector<MainWindow*> windows;
    for (const auto& [handle, window] : Table()) {
        windows.push_back(window);
    }
    return windows;
}

MainWindow* WindowShowing(const QWidget* page)
{
    for (MainWindow* window : Windows()) {
        if (window->ShownPage() == page) {
            return window;
        }
    }
    return nullptr;
}

pages::ChatPage* RevealSessionPage(const engine::SERVER& session)
{
    for (MainWindow* window : Windows()) {
        pages::ChatPage* page = window->ChatPageFor(&session);
        if (page == nullptr) continue;
        window->Navigate(SessionTag(session.Handle()));
        // Only for a minimised window, as showNormal would also undo a maximised one.
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
        return page;
    }
    return nullptr;
}

void ApplyTheme()
{
    // The palette goes first, so the pages take the theme with the new colours in place.
    ApplyApplicationPalette(settings::EffectiveThemeIsDark());
    for (MainWindow* window : Windows()) {
        window->ApplyThemeToPages();
    }
}

void ApplyLetterSize(int size)
{
    for (MainWindow* window : Windows()) {
        window->ApplyLetterSizeToPages(size);
    }
}

void ApplyTimeColumn()
{
    for (MainWindow* window : Windows()) {
        window->ApplyTimeColumnToPages();
    }
}

void RefreshAllWindows()
{
    for (MainWindow* window : Windows()) {
        window->Model().RaisePropertyChanged("");
    }
}

}  // namespace parlix::app
