// The connection info bar: the session's name and address, its state, Reconnect and Disconnect,
// and a note on lines waiting to be sent or an automatic reconnection with its Stop button.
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
    // A short note after the address ("Reconnecting in 8 s"); hidden when empty.
    void SetNote(const QString& note);
    // "Away" beside the address while the server has the user marked away.
    void SetAway(bool away);
    QLabel* AwayLabel() const { return m_away; }
    QPushButton* StopButton() const { return m_stop; }
    // Shown after a connection refused the server's certificate.
    QPushButton* TrustButton() const { return m_trust; }
    QLabel* NoteLabel() const { return m_note; }
    int Severity() const { return m_severity; }
    QPushButton* ReconnectButton() const { return m_reconnect; }
    QPushButton* DisconnectButton() const { return m_disconnect; }

private:
    int m_severity = 0;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    QLabel* m_note;
    QLabel* m_away;
    QPushButton* m_stop;
    QPushButton* m_trust;
    QPushButton* m_reconnect;
    QPushButton* m_disconnect;
};

}  // namespace parlix::pages
