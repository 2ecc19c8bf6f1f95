// The window that lists a bouncer's networks: open one as a session of its own, add, remove.
#pragma once

#include <QDialog>

#include <cstddef>
#include <memory>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {

// Not modal: the chat goes on while it is open. The page hands it the session's list whenever
// the bouncer reports a change (Follow). The bouncer's answers and refusals come in the server
// window, in words.
class BouncerNetworksDialog : public QDialog {
    Q_OBJECT

public:
    explicit BouncerNetworksDialog(QWidget* parent = nullptr);

    // Shows the session's networks, keeping the chosen row where it still exists.
    void Follow(const engine::SERVER& session);
    // The row chosen, if any.
    std::optional<std::size_t> Chosen() const;

    QListWidget* List() const { return m_list; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* AddButton() const { return m_add; }
    QLineEdit* NameField() const { return m_name; }
    QLineEdit* HostField() const { return m_host; }

signals:
    void OpenRequested(std::size_t row);
    void RemoveRequested(std::size_t row);
    void AddRequested(const QString& name, const QString& host);

private:
    void ShowButtonStates();

    QListWidget* m_list;
    QPushButton* m_open;
    QPushButton* m_remove;
    QLineEdit* m_name;
    QLineEdit* m_host;
    QPushButton* m_add;
};

}  // namespace parlix::pages
