// The process-wide table of main windows, which the theme and letter-size refreshes walk.
#pragma once

#include <vector>

class QWidget;

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {
class ChatPage;
}

namespace parlix::app {

class MainWindow;

// Every main window is entered when it is set up and leaves when it is destroyed.
void EnterWindow(MainWindow* window);
void LeaveWindow(MainWindow* window);
// The windows in order of their native handles.
std::vector<MainWindow*> Windows();
// The main window whose content frame shows page, or null.
MainWindow* WindowShowing(const QWidget* page);

// Shows the chat page of an open session in the main window that holds it and brings that window
// to the front; null when no window holds a page of the session.
pages::ChatPage* RevealSessionPage(const engine::SERVER& session);

// Re-applies the theme of the settings to the application and to every window's pages.
void ApplyTheme();
// Gives the chat pages of every window the new letter size.
void ApplyLetterSize(int size);
// Every open chat page takes the stored time column settings.
void ApplyTimeColumn();
// Makes every window read all its bound properties again (navigation, files badge).
void RefreshAllWindows();

}  // namespace parlix::app
