// The waiting loop and its stop dialog.
#include "scripting/qt/script_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <thread>

#include "scripting/stop_scripts.h"
#include "settings/ui_messages.h"

namespace parlix::scripting {

namespace {

// How often the loop wakes to ask whether the wait is over when no event comes.
constexpr int kPollMs = 5;
constexpr auto kRest = std::chrono::microseconds(200);

QString Message(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

// Closing it any way (button, Escape, the title bar) stops the scripts; it goes away when the
// wait ends.
class StopDialog : public QDialog {
public:
    explicit StopDialog(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("scriptStopDialog"));
        setWindowTitle(QStringLiteral("Parlix"));
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(Message(settings::UiMessage::ScriptRunning), this));
        auto* buttons = new QDialogButtonBox(this);
        auto* stop = buttons->addButton(Message(settings::UiMessage::StopScripts), QDialogButtonBox::RejectRole);
        stop->setObjectName(QStringLiteral("stopScripts"));
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, this, [] { StopScriptsAndDropLines(); });
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        StopScriptsAndDropLines();
        event->ignore();  // it stays until the script has really ended
    }
    void reject() override { StopScriptsAndDropLines(); }
};

// The dialog of the outermost wait; nested waits find it here.
QPointer<StopDialog> g_dialog;

// While a script holds the UI thread's stack, a main window that closed (a page with it) would
// pull the ground from under the script: a close request stops the scripts instead, and the user
// closes again once they ended.
class CloseGuard : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Dialogs (a script's own message box among them) close as usual.
        if (!widget->isWindow() || qobject_cast<QDialog*>(widget)) return false;
        StopScriptsAndDropLines();
        event->ignore();
        return true;
    }
};

}  // namespace

void WaitWithStopDialog(const std::function<bool()>& finished)
{
    const bool outermost = g_dialog.isNull();
    std::unique_ptr<StopDialog> dialog;
    CloseGuard guard;
    qApp->installEventFilter(&guard);
    QElapsedTimer waited;
    waited.start();
    QTimer wake;  // wakes the loop below when no other event does
    wake.start(kPollMs);
    while (!finished()) {
        if (outermost && !dialog && waited.elapsed() >= kStopDialogDelay.count()) {
            dialog = std::make_unique<StopDialog>(QApplication::activeWindow());
            g_dialog = dialog.get();
            dialog->show();
        }
        // Until the dialog shows, the user's input waits in the queue rather than reentering.
        const QEventLoop::ProcessEventsFlags input =
            g_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(input | QEventLoop::WaitForMoreEvents);
        // Work that posts itself again while the script runs (received lines waiting behind the
        // handler that started it) never lets the loop block: a short rest keeps that from
        // spinning, and still serves thousands of the script's calls a second.
        std::this_thread::sleep_for(kRest);
    }
    qApp->removeEventFilter(&guard);
}

}  // namespace parlix::scripting
