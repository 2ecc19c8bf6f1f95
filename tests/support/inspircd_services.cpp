// InspircdServices: configurations, start in the foreground, wait for the link, register accounts.
#include "support/inspircd_services.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "support/ngircd_server.h"
#include "support/raw_irc_client.h"
#include "support/tls_test_pki.h"

namespace parlix::test {

namespace {

// Runs two daemons as child processes and prepares accounts on them over ordinary client
// connections. The constructor picks the ports and then chains the steps: start the IRC server,
// start the services, wait until they are linked, register each account. A step runs only when the
// one before it succeeded, because each relies on what the earlier one brought up. The two pids
// are shared by all steps: a positive value is a child still to be reaped, and the wait loops and
// the destructor both act on it. Log() joins the recorded problem with the output of both daemons.
constexpr const char* kIrcdBinary = "/usr/sbin/inspircd";
constexpr const char* kServicesBinary = "/usr/bin/atheme-services";
// Used three times and equal everywhere: sendpass and recvpass in the server's link tag, password
// in the services' uplink block. The link comes up only when both sides agree.
constexpr const char* kLinkPassword = "parlix-link";

// folder must be an absolute path that already holds server.pem and server.key when the daemon
// starts. extra goes in last and unchanged, so it has to be complete tags.
std::string IrcdConfig(const std::string& folder, std::uint16_t port, std::uint16_t tlsPort, std::uint16_t linkPort,
                       bool offerSts, const std::string& extra)
{
    const std::string services = InspircdServices::kServicesName;
    std::string config =
        "<server name=\"" + std::string(InspircdServices::kName) + "\" description=\"Parlix test server\" network=\"" +
        InspircdServices::kNetwork + "\">\n"
        "<admin name=\"Parlix tests\" nick=\"tests\" email=\"tests@parlix.invalid\">\n"
        "<bind address=\"127.0.0.1\" port=\"" + std::to_string(port) + "\" type=\"clients\">\n"
        "<bind address=\"127.0.0.1\" port=\"" + std::to_string(tlsPort) + "\" type=\"clients\" sslprofile=\"tests\">\n"
        "<bind address=\"127.0.0.1\" port=\"" + std::to_string(linkPort) + "\" type=\"servers\">\n"
        "<sslprofile name=\"tests\" provider=\"gnutls\" certfile=\"" + folder + "/server.pem\" keyfile=\"" + folder +
        "/server.key\" dhfile=\"\" hash=\"sha256\" requestclientcert=\"yes\">\n"
        // No name lookups of any kind, no flood limits: the tests talk fast and only on loopback.
        "<connect allow=\"*\" resolvehostnames=\"no\" usednsbl=\"no\" timeout=\"60\" pingfreq=\"600\" "
        "softsendq=\"1048576\" hardsendq=\"4194304\" recvq=\"65536\" threshold=\"0\" commandrate=\"1000000\" "
        "fakelag=\"off\" localmax=\"1000\" globalmax=\"1000\" maxconnwarn=\"off\" limit=\"10000\">\n"
        "<dns enabled=\"no\">\n"
        "<pid file=\"" + folder + "/inspircd.pid\">\n"
        "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\"" + folder + "/inspircd.log\">\n"
        "<options allowcoreunload=\"no\">\n"
        "<security hidesplits=\"no\">\n"
        "<performance quietbursts=\"yes\">\n"
        "<limits maxnick=\"30\" maxchan=\"64\" maxtopic=\"307\" maxkick=\"255\" maxquit=\"255\" maxaway=\"200\">\n";
    // One module tag per name. The rest of the configuration depends on some of them: spanningtree
    // handles the server link, and ssl_gnutls supplies the provider that the sslprofile tag names.
    for (const char* module : {"spanningtree", "services_account", "sasl", "cap", "ircv3", "ircv3_accounttag",
                               "ircv3_batch", "ircv3_capnotify", "ircv3_chghost", "ircv3_ctctags", "ircv3_echomessage",
                               "ircv3_invitenotify", "ircv3_labeledresponse", "ircv3_msgid", "ircv3_servertime",
                               "monitor", "setname", "ssl_gnutls", "sslinfo", "namesx", "uhnames", "botmode"}) {
        config += "<module name=\"" + std::string(module) + "\">\n";
    }
    if (offerSts) {
        config += "<module name=\"ircv3_sts\">\n"
                  "<sts host=\"*\" port=\"" + std::to_string(tlsPort) + "\" duration=\"60\" preload=\"no\">\n";
    }
    // The sasl target, the link and the uline must carry the name that ServicesConfig() puts into
    // serverinfo. With another name the link is refused, or SASL requests go to a server that does
    // not exist.
    config += "<sasl target=\"" + services + "\" requiressl=\"no\">\n"
              "<link name=\"" + services + "\" ipaddr=\"127.0.0.1\" port=\"" + std::to_string(linkPort) +
              "\" allowmask=\"127.0.0.0/8\" sendpass=\"" + kLinkPassword + "\" recvpass=\"" + kLinkPassword + "\">\n"
              "<uline server=\"" + services + "\" silent=\"yes\">\n" + extra;
    return config;
}

// The counterpart of IrcdConfig(): the services open the connection, to linkPort, so the IRC
// server has to be listening there. With recontime = 1 a failed attempt is repeated after a
// second.
std::string ServicesConfig(std::uint16_t linkPort)
{
    std::string config;
    // The protocol module has to match the IRC server in use. nickserv/register, nickserv/cert and
    // nickserv/set_pubkey provide the commands that Register() sends.
    for (const char* module : {"protocol/inspircd", "backend/opensex", "crypto/pbkdf2v2", "nickserv/main",
                               "nickserv/identify", "nickserv/register", "nickserv/cert", "nickserv/set_core",
                               "nickserv/set_pubkey", "saslserv/main", "saslserv/plain", "saslserv/external",
                               "saslserv/ecdsa-nist256p-challenge"}) {
        config += "loadmodule \"modules/" + std::string(module) + "\";\n";
    }
    const std::string services = InspircdServices::kServicesName;
    // auth = none completes a registration without confirmation by mail, which Register() needs
    // since its addresses lead nowhere; /bin/true as mta swallows whatever is mailed.
    config += "pbkdf2v2 { digest = \"SHA256\"; rounds = 10000; };\n"
              "serverinfo {\n"
              "  name = \"" + services + "\"; desc = \"Parlix test services\"; numeric = \"00A\"; recontime = 1;\n"
              "  netname = \"" + std::string(InspircdServices::kNetwork) + "\"; hidehostsuffix = \"users.parlix.test\";\n"
              "  adminname = \"tests\"; adminemail = \"tests@parlix.invalid\"; registeremail = \"tests@parlix.invalid\";\n"
              "  mta = \"/bin/true\"; loglevel = { error; info; admin; network; }; maxlogins = 10; maxusers = 100;\n"
              "  auth = none; casemapping = rfc1459;\n"
              "};\n"
              "uplink \"" + std::string(InspircdServices::kName) + "\" {\n"
              "  host = \"127.0.0.1\"; password = \"" + kLinkPassword + "\"; port = " + std::to_string(linkPort) + ";\n"
              "};\n"
              "nickserv { nick = \"NickServ\"; user = \"NickServ\"; host = \"" + services +
              "\"; real = \"Nickname Services\"; maxnicks = 5; expire = 30; };\n"
              "saslserv { nick = \"SaslServ\"; user = \"SaslServ\"; host = \"" + services +
              "\"; real = \"SASL Authentication Agent\"; };\n"
              // Registrations come as fast as the tests make them.
              "general { ratelimit_uses = 1000; ratelimit_period = 1; commit_interval = 1; flood_msgs = 0;\n"
              "  flood_time = 10; kline_time = 30; default_clone_allowed = 100; default_clone_warn = 100;\n"
              "  uplink_sendq_limit = 1048576; language = \"en\"; immune_level = immune; };\n";
    return config;
}

// Starts argv with stdin from /dev/null and both outputs in log; as uid/gid when given.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log, std::optional<std::pair<uid_t, gid_t>> as)
{
    // Built before the fork, since allocating memory is not allowed in the child. The pointers
    // refer to the strings in argv, which stay alive until exec replaces the process.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The parent leaves here with the child's pid, or with -1 when fork failed; Exited() and
    // Stop() both take -1 as no process.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls until exec. InspIRCd may crash while it stops;
    // that leaves no core file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before the change of user below, so a child running as nobody can still write to a
    // log in a folder that belongs to root.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    // The order matters: once setuid has given up root, the groups can no longer be changed. Exit
    // code 126 means this step failed, 127 that exec did.
    if (as && (::setgroups(0, nullptr) != 0 || ::setgid(as->second) != 0 || ::setuid(as->first) != 0)) ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Asks the process to end and blocks until it has, so its files and ports are no longer in use
// afterwards. A second call does nothing.
void Stop(pid_t& pid)
{
    // Also keeps kill from getting -1 or 0, which would signal every process the user may signal,
    // or the test's own process group.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

// Checks without blocking. An exit found here is also reaped, and pid becomes -1 so that Stop()
// cannot signal a number the kernel has since given to another process. A process that never
// started counts as exited.
bool Exited(pid_t& pid)
{
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) pid = -1;
    return pid <= 0;
}

}  // namespace

bool InspircdServices::Installed()
{
    return ::access(kIrcdBinary, X_OK) == 0 && ::access(kServicesBinary, X_OK) == 0;
}

InspircdServices::InspircdServices() : InspircdServices(Options{}) {}

InspircdServices::InspircdServices(Options options) : m_options(std::move(options))
{
    m_port = NgircdServer::FreePort();
    m_tlsPort = NgircdServer::FreePort();
    m_linkPort = NgircdServer::FreePort();
    if (!Installed()) {
        m_problem = "inspircd or atheme-services is not installed";
        return;
    }
    // The first false ends the chain, so the services are never started against an IRC server that
    // did not answer.
    m_running = StartIrcd() && StartServices() && WaitUntilLinked();
    // Stops at the first account that fails. The daemons keep running until destruction even then;
    // only Running() turns false.
    for (const Account& account : m_options.accounts) {
        if (!m_running) break;
        m_running = Register(account);
    }
}

InspircdServices::~InspircdServices()
{
    // The services go first, while their uplink still exists. m_folder is a member and is
    // destroyed after this body, when neither process uses it any more.
    Stop(m_services);
    Stop(m_ircd);
}

// The .log files are written by the daemons themselves; the .out files hold what Spawn() caught
// from stdout and stderr, such as complaints made before a log was open.
std::string InspircdServices::Log() const
{
    return m_problem + "\n--- inspircd\n" + m_folder.Read("inspircd.log") + m_folder.Read("inspircd.out") +
           "\n--- atheme\n" + m_folder.Read("atheme/atheme.log") + m_folder.Read("atheme.out");
}

bool InspircdServices::StartIrcd()
{
    const std::string folder = m_folder.Path().string();
    LeafOptions names;
    // A client may verify the TLS listener under either name.
    names.dnsNames = {kName, "localhost"};
    const TlsKeyPair pair = TlsTestPki::Instance().Issue(names);
    m_folder.Write("server.pem", TlsTestPki::CertificatePem(pair.certificate.get()));
    m_folder.Write("server.key", TlsTestPki::KeyPem(pair.key.get()));
    m_folder.Write("inspircd.conf",
                   IrcdConfig(folder, m_port, m_tlsPort, m_linkPort, m_options.offerSts, m_options.extraConfig));
    // With --nofork the daemon stays the process that Spawn() started, so m_ircd is the pid to
    // watch and to stop.
    std::vector<std::string> argv{kIrcdBinary, "--nofork", "--config", folder + "/inspircd.conf"};
    if (::geteuid() == 0) argv.push_back("--runasroot");
    m_ircd = Spawn(argv, folder + "/inspircd.out", std::nullopt);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Exited() ends the wait early when the daemon gives up, for instance over a configuration
    // error, instead of using up the 20 seconds.
    while (std::chrono::steady_clock::now() < deadline && !Exited(m_ircd)) {
        RawIrcClient probe(m_port);
        probe.Send("CAP LS 302");
        // An answer to CAP LS shows that the server handles commands, not just that the port is
        // open. It needs no registration, so the probe takes no nick.
        if (!probe.WaitFor(" LS ").empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_problem = "inspircd did not start";
    return false;
}

// Returns as soon as the process exists; whether it works is found out by WaitUntilLinked().
bool InspircdServices::StartServices()
{
    const std::filesystem::path folder = m_folder.File("atheme");
    std::filesystem::create_directory(folder);
    m_folder.Write("atheme/atheme.conf", ServicesConfig(m_linkPort));
    std::optional<std::pair<uid_t, gid_t>> as;
    if (::geteuid() == 0) {
        // Atheme refuses to run as root: its folder becomes nobody's, the path to it passable.
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            m_problem = "no user nobody to run the services as";
            return false;
        }
        as = std::pair{nobody->pw_uid, nobody->pw_gid};
        ::chmod(m_folder.Path().c_str(), 0711);
        // Runs after atheme.conf was written, so that file changes owner too. The iterator does
        // not yield the folder itself, hence the separate chown after the loop.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            (void)::chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
        }
        (void)::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    const std::string dir = folder.string();
    m_services = Spawn({kServicesBinary, "-n", "-c", dir + "/atheme.conf", "-D", dir, "-l", dir + "/atheme.log", "-p",
                        dir + "/atheme.pid"},
                       m_folder.File("atheme.out").string(), as);
    // Only a failed fork shows here. A failed exec ends the child, which WaitUntilLinked() then
    // notices.
    return m_services > 0;
}

bool InspircdServices::WaitUntilLinked()
{
    // The server offers "sasl" only while the services it names are linked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && !Exited(m_services) && !Exited(m_ircd)) {
        RawIrcClient probe(m_port);
        probe.Send("CAP LS 302");
        // Version 302 of the capability list includes values, so a linked server lists its
        // mechanisms after "sasl=".
        if (probe.WaitFor(" LS ").find("sasl=") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_problem = "the services did not link";
    return false;
}

// Plays a normal client and waits for each reply before the next command. On failure the comma
// expression stores the reason in m_problem and then yields false.
bool InspircdServices::Register(const Account& account)
{
    RawIrcClient client(m_port);
    client.Send("NICK " + account.name);
    client.Send("USER " + account.name + " 0 * :Parlix test account");
    if (client.WaitFor(" 001 ").empty()) return m_problem = "cannot register " + account.name, false;
    client.Send("PRIVMSG NickServ :REGISTER " + account.password + " " + account.name + "@parlix.invalid");
    if (client.WaitFor("is now registered").empty()) return m_problem = "NickServ refused " + account.name, false;
    // Has to follow REGISTER, which leaves this client logged in: CERT ADD and SET PUBKEY change
    // the account of whoever sends them. An empty field skips its step.
    if (!account.certificateFingerprint.empty()) {
        client.Send("PRIVMSG NickServ :CERT ADD " + account.certificateFingerprint);
        if (client.WaitFor("to your fingerprint list").empty()) {
            return m_problem = "NickServ did not take the fingerprint of " + account.name, false;
        }
    }
    if (!account.publicKey.empty()) {
        client.Send("PRIVMSG NickServ :SET PUBKEY " + account.publicKey);
        if (client.WaitFor("public key").empty()) return m_problem = "NickServ did not take the key of " + account.name, false;
    }
    client.Send("QUIT");
    return true;
}

}  // namespace parlix::test
