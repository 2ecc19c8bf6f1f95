// The demo server's script.
#include "demo_irc_server.h"

#include <QTcpSocket>

namespace parlix::tools {

namespace {

QByteArray Script(const QByteArray& nick)
{
    const QByteArray me = nick + "!user@localhost";
    QByteArray lines;
    lines += ":demo.parlix 001 " + nick + " :Welcome to the Parlix demo network\r\n";
    lines += ":demo.parlix 376 " + nick + " :End of MOTD command\r\n";
    lines += ":" + me + " JOIN :#parlix\r\n";
    lines += ":demo.parlix 332 " + nick +
             " #parlix :Welcome to #parlix \xE2\x80\x94 \x02" "bold\x02 text, links to #help and \x03" "04colours\r\n";
    lines += ":demo.parlix 353 " + nick + " = #parlix :@ada +bob carol %erin " + nick + "\r\n";
    lines += ":demo.parlix 366 " + nick + " #parlix :End of NAMES list\r\n";
    lines += ":ada!ada@example.org PRIVMSG #parlix :Hello everyone! Has anyone tried the new release?\r\n";
    lines += ":bob!bob@example.org PRIVMSG #parlix :Yes \xE2\x80\x94 the \x02" "dark theme\x02 looks great.\r\n";
    lines += ":carol!carol@example.org PRIVMSG #parlix :Colours work: \x03" "12blue \x03" "04red \x03" "03green\r\n";
    lines += ":ada!ada@example.org PRIVMSG #parlix :" + nick + ": welcome aboard! See #help for questions.\r\n";
    lines += ":dave!dave@example.org JOIN :#parlix\r\n";
    lines += ":erin!erin@example.org PRIVMSG #parlix :\x16" "Italics\x16 and \x1F" "underline\x1F too.\r\n";
    return lines;
}

}  // namespace

DemoIrcServer::DemoIrcServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &DemoIrcServer::OnConnection);
}

void DemoIrcServer::OnConnection()
{
    QTcpSocket* client = m_server.nextPendingConnection();
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QTcpSocket::readyRead, client, [client] {
        while (client->canReadLine()) {
            const QByteArray line = client->readLine().trimmed();
            if (line.startsWith("NICK ")) {
                client->write(Script(line.mid(5)));
            }
        }
    });
}

}  // namespace parlix::tools
