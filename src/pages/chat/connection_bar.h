// The connection info bar: the session's name and address, its state, Reconnect and Disconnect.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace parlix::pages {

// Tinted by severity like an info bar: 1 success (registered), 2 warning (connected, not yet
// registered), 3 error (no connection).
class ConnectionBar : public QFrame {
    Q_OBJECT

public:
    explicit ConnectionBar(QWidget* parent = nullptr);

    void SetSeverity(int severity, bool dark);
    void SetTitle(const QString& title);
    void SetMessage(const QString& message);
    int Severity() const { return m_severity; }
    QPushButton* ReconnectButton() const { return m_reconnect; }
    QPushButton* DisconnectButton() const { return m_disconnect; }

private:
    int m_severity = 0;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_reconnect;
    QPushButton* m_disconnect;
};

}  // namespace parlix::pages
