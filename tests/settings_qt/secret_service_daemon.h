// A real GNOME Keyring daemon (Secret Service only) on the test's private session bus, with its
// home and XDG folders in a temporary folder.
#pragma once

#include <QProcess>
#include <QString>

#include <filesystem>
#include <memory>

namespace parlix::test {

class SecretServiceDaemon {
public:
    // The folder holds the daemon's home; the same folder and password open the same keyrings.
    explicit SecretServiceDaemon(std::filesystem::path home, QString password = QStringLiteral("test-login"));
    ~SecretServiceDaemon();
    SecretServiceDaemon(const SecretServiceDaemon&) = delete;
    SecretServiceDaemon& operator=(const SecretServiceDaemon&) = delete;

    // Starts the daemon with the login keyring unlocked; true once it owns the Secret Service's
    // name on the bus.
    bool Start();
    // Stops it by its pid and waits until its name has left the bus.
    void Stop();

    // Locks every collection through the Secret Service API, as a desktop does when the screen
    // locks; true when the service did.
    static bool LockAll();
    // Unlocks the login keyring with its password, as the desktop's unlock prompt would.
    bool UnlockLogin() const;
    // The labels of the entries filed under the keychain library's "server" attribute.
    static QStringList Labels();

private:
    std::filesystem::path m_home;
    QString m_password;
    std::unique_ptr<QProcess> m_process;
};

// Whether the Secret Service's name has an owner on the session bus.
bool SecretServiceRuns();

}  // namespace parlix::test
