// The demo server's script.
#include "demo_irc_server.h"

#include <memory>

#include <QTcpSocket>

namespace parlix::tools {

namespace {

QByteArray Script(const QByteArray& nick)
{
    const QByteArray me = nick + "!user@localhost";
    QByteArray lines;
    lines += ":demo.parlix 001 " + nick + " :Welcome to the Parlix demo network\r\n";
    // Three nicks watched at most: the fourth of the notify list stays "not known" in the side bar.
    lines += ":demo.parlix 005 " + nick + " MONITOR=3 :are supported by this server\r\n";
    lines += ":demo.parlix 375 " + nick + " :- demo.parlix Message of the Day -\r\n";
    lines += ":demo.parlix 372 " + nick + " :- Be kind, stay curious, and mind the \x02" "flood\x02 limits.\r\n";
    lines += ":demo.parlix 372 " + nick + " :- Channels: #parlix for chat, #help for questions.\r\n";
    lines += ":demo.parlix 376 " + nick + " :End of MOTD command\r\n";
    // What the server would answer to the notify list's MONITOR, told before the join so the
    // lines stay in the server window.
    lines += ":demo.parlix 730 " + nick + " :ada!ada@example.org,bob!bob@example.org\r\n";
    lines += ":demo.parlix 731 " + nick + " :frank\r\n";
    lines += ":" + me + " JOIN :#parlix\r\n";
    lines += ":demo.parlix 332 " + nick +
             " #parlix :Welcome to #parlix \xE2\x80\x94 \x02" "bold\x02 text, links to #help and \x03" "04colours\r\n";
    lines += ":demo.parlix 353 " + nick + " = #parlix :@ada +bob carol %erin " + nick + "\r\n";
    lines += ":demo.parlix 353 " + nick +
             " = #parlix :+frank grace heidi ivan judy mallory niaj olivia peggy rupert sybil trent victor walter\r\n";
    lines += ":demo.parlix 366 " + nick + " #parlix :End of NAMES list\r\n";
    // carol stepped out: the names list greys her, with the reason in the tip.
    lines += ":carol!carol@example.org AWAY :making tea\r\n";
    lines += ":ada!ada@example.org PRIVMSG #parlix :Hello everyone! Has anyone tried the new release?\r\n";
    lines += ":bob!bob@example.org PRIVMSG #parlix :Yes \xE2\x80\x94 the \x02" "dark theme\x02 looks great.\r\n";
    lines += ":carol!carol@example.org PRIVMSG #parlix :Colours work: \x03" "12blue \x03" "04red \x03" "03green\r\n";
    lines += ":ada!ada@example.org PRIVMSG #parlix :" + nick + ": welcome aboard! See #help for questions.\r\n";
    // A run of comings and goings, which the chat condenses into one line.
    lines += ":dave!dave@example.org JOIN :#parlix\r\n";
    lines += ":oscar!oscar@example.org JOIN :#parlix\r\n";
    lines += ":pat!pat@example.org JOIN :#parlix\r\n";
    lines += ":grace!grace@example.org NICK :grace_away\r\n";
    lines += ":erin!erin@example.org PRIVMSG #parlix :\x1D" "Italics\x1D, \x1F" "underline\x1F, \x1E" "strike\x1E and \x11" "monospace\x11 too.\r\n";
    lines += ":frank!frank@example.org PRIVMSG #parlix :My favourites: \x03" "06purple, \x03" "10teal \x03" "07and orange\r\n";
    lines += ":ivan!ivan@example.org PRIVMSG #parlix :\x01" "ACTION waves at everyone\x01\r\n";
    lines += ":carol!carol@example.org PRIVMSG #parlix :\x03" "01,08 highlighted \x03 and \x16" "reversed\x16 text\r\n";
    lines += ":ada!ada@example.org MODE #parlix +v carol\r\n";
    lines += ":bob!bob@example.org PRIVMSG #parlix :Logs save as UTF-8 text with the codes kept.\r\n";
    lines += ":mallory!mallory@example.org PRIVMSG #parlix :Reviews of \x02#parlix\x02 patches are welcome, any time.\r\n";
    lines += ":judy!judy@example.org PRIVMSG #parlix :The nick column keeps every message's text in line, even when it wraps onto a second row like this one does.\r\n";
    lines += ":a_rather_long_nickname!x@example.org PRIVMSG #parlix :Long nicks are cut in the column; hover shows them whole.\r\n";
    lines += ":" + nick + "!user@localhost PRIVMSG #parlix :Thanks, all!\r\n";
    // A program that says it is one: its messages carry a small marker.
    lines += "@bot :helpbot!bot@example.org PRIVMSG #parlix :Reminder: the weekly meeting starts in 10 minutes.\r\n";
    lines += ":ada!ada@example.org PRIVMSG #parlix :Anytime \xE2\x80\x94 enjoy the calm.\r\n";
    lines += ":" + me + " JOIN :#help\r\n";
    lines += ":demo.parlix 353 " + nick + " = #help :@ada trent victor " + nick + "\r\n";
    lines += ":demo.parlix 366 " + nick + " #help :End of NAMES list\r\n";
    lines += ":trent!trent@example.org PRIVMSG #help :How do I join a second channel?\r\n";
    lines += ":victor!victor@example.org PRIVMSG #help :" + nick + " might know \xE2\x80\x94 ask in #parlix too.\r\n";
    // A lively channel with every kind of event line: topic and who set it, the member count,
    // joins, parts, quits, a topic change, modes, a kick, a nick change, a notice, an action, a
    // CTCP request, an invitation, a refused message, an error and a WHOIS block.
    lines += ":" + me + " JOIN :#lively\r\n";
    lines += ":demo.parlix 332 " + nick + " #lively :Release party on Friday \xE2\x80\x94 bring snacks\r\n";
    lines += ":demo.parlix 333 " + nick + " #lively ada!ada@example.org 1767225600\r\n";
    lines += ":demo.parlix 353 " + nick + " = #lively :@ada +bob carol dave erin " + nick + "\r\n";
    lines += ":demo.parlix 366 " + nick + " #lively :End of NAMES list\r\n";
    lines += ":frank!frank@example.org JOIN :#lively\r\n";
    lines += ":bob!bob@example.org PRIVMSG #lively :Who is bringing the cake?\r\n";
    lines += ":carol!carol@example.org PART #lively :back after the meeting\r\n";
    lines += ":ada!ada@example.org TOPIC #lively :Release party on Friday at 18:00\r\n";
    lines += ":ada!ada@example.org MODE #lively +o bob\r\n";
    lines += ":dave!dave@example.org NICK :dave_afk\r\n";
    lines += ":erin!erin@example.org QUIT :Ping timeout: 240 seconds\r\n";
    lines += ":frank!frank@example.org PRIVMSG #lively :\x01" "ACTION waves at everyone\x01\r\n";
    lines += ":bob!bob@example.org KICK #lively frank :no spam, please\r\n";
    lines += ":demo.parlix NOTICE " + nick + " :Server maintenance at 02:00 UTC\r\n";
    lines += ":bob!bob@example.org PRIVMSG " + nick + " :\x01VERSION\x01\r\n";
    lines += ":ada!ada@example.org INVITE " + nick + " :#party\r\n";
    lines += ":" + me + " PRIVMSG #lively :Count me in!\r\n";
    lines += ":demo.parlix 404 " + nick + " #lively :Cannot send to channel\r\n";
    lines += ":demo.parlix 482 " + nick + " #lively :You're not channel operator\r\n";
    lines += ":demo.parlix 311 " + nick + " ada ada example.org * :Ada Lovelace\r\n";
    lines += ":demo.parlix 319 " + nick + " ada :@#lively @#parlix @#help\r\n";
    lines += ":demo.parlix 317 " + nick + " ada 754 1767225600 :seconds idle, signon time\r\n";
    lines += ":demo.parlix 318 " + nick + " ada :End of /WHOIS list.\r\n";
    lines += ":ada!ada@example.org PRIVMSG " + nick + " :Hi! Want to try the \x02" "nick menu\x02? Right-click a name.\r\n";
    lines += ":ada!ada@example.org PRIVMSG " + nick + " :Double-clicking a nick opens a query like this one.\r\n";
    return lines;
}

// "@label=p1 PRIVMSG #lively :text" from the user: #closed refuses it, a question about the cake
// is never answered (it stays pending), anything else is relayed back.
void Answer(QTcpSocket& client, const QByteArray& nick, const QByteArray& line)
{
    const QByteArray label = line.mid(7, line.indexOf(' ') - 7);
    const QByteArray message = line.mid(line.indexOf(' ') + 1);
    if (message.startsWith("PRIVMSG #closed ")) {
        client.write("@label=" + label + " :demo.parlix 404 " + nick + " #closed :Cannot send to channel (+m)\r\n");
    } else if (!message.contains("cake")) {
        client.write("@label=" + label + " :" + nick + "!user@localhost " + message + "\r\n");
    }
}

}  // namespace

// Port 0 lets the system choose a free port, which Port() can report once listen has been called.
DemoIrcServer::DemoIrcServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &DemoIrcServer::OnConnection);
}

void DemoIrcServer::OnConnection()
{
    QTcpSocket* client = m_server.nextPendingConnection();
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    auto nick = std::make_shared<QByteArray>();
    connect(client, &QTcpSocket::readyRead, client, [client, nick] {
        while (client->canReadLine()) {
            const QByteArray line = client->readLine().trimmed();
            if (line.startsWith("CAP LS")) {
                // Our own messages come back, matched by their labels, as on today's networks.
                client->write(":demo.parlix CAP * LS :echo-message labeled-response message-tags\r\n");
            } else if (line.startsWith("CAP REQ :")) {
                client->write(":demo.parlix CAP * ACK :" + line.mid(9) + "\r\n");
            } else if (line.startsWith("NICK ")) {
                *nick = line.mid(5);
                client->write(Script(*nick));
            } else if (line.startsWith("@label=")) {
                Answer(*client, *nick, line);
            }
        }
    });
}

}  // namespace parlix::tools
