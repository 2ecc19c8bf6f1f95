// Names of the elements and attributes of the settings document, and the defaults of its values.
#pragma once

#include <string_view>

namespace parlix::settings::keys {

// Attributes of the root element.
inline constexpr std::string_view kKickReason = "KickReason";
inline constexpr std::string_view kLetterSize = "ls";
inline constexpr std::string_view kLanguage = "lang";
inline constexpr std::string_view kTheme = "Theme";
inline constexpr std::string_view kAiServer = "AI_Server";
inline constexpr std::string_view kAiApiKey = "AI_APIKey";  // secret
// The proxy every connection goes through unless its entry says otherwise (root), and an entry's
// own: "socks5://host:port" or "http://host:port"; on an entry also "" (the global one) or "none".
inline constexpr std::string_view kProxy = "Proxy";
// The SHA-256 fingerprint of the one server certificate an entry trusts ("AB:CD:..."); empty: the
// usual checks.
inline constexpr std::string_view kCertificatePin = "CertificatePin";
inline constexpr std::string_view kProxyUser = "ProxyUser";
inline constexpr std::string_view kProxyPassword = "ProxyPassword";  // secret
inline constexpr std::string_view kAiModel = "AI_Model";
inline constexpr std::string_view kAiAnswerOnly = "AI_AnswerOnly";  // nicks, separated by commas or blanks
inline constexpr std::string_view kAiMaxPerHour = "AI_MaxPerHour";
inline constexpr std::string_view kAiRequestTimeout = "AI_RequestTimeout";  // seconds one request may take in all
inline constexpr std::string_view kAiLocal = "AI_Local";  // "1": the address is a local OpenAI-compatible server
inline constexpr std::string_view kAiConversation = "AI_Conversation";  // messages of a nick's conversation sent along
inline constexpr std::string_view kAiConversationTokens = "AI_ConversationTokens";  // their estimated tokens at most
inline constexpr std::string_view kAiPerNickPerMinute = "AI_PerNickPerMinute";  // answers to one nick a minute
inline constexpr std::string_view kAiAnswerPrefix = "AI_AnswerPrefix";  // put before every answer line
inline constexpr std::string_view kAiAnswerLines = "AI_AnswerLines";    // lines of one answer at most
inline constexpr std::string_view kAiStream = "AI_Stream";  // "1": answers are asked for as a stream and shown growing
inline constexpr std::string_view kTimeColumn = "TimeColumn";      // "1" shows each line's time, "0" not
inline constexpr std::string_view kTimeFormat = "TimeFormat";      // index of the time column's format
inline constexpr std::string_view kSendBurst = "SendBurst";        // lines sent at once before pacing starts
inline constexpr std::string_view kSendInterval = "SendInterval";  // milliseconds between paced lines
inline constexpr std::string_view kHistoryLines = "HistoryLines";  // history fetched when a window opens
inline constexpr std::string_view kScrollbackLines = "ScrollbackLines";  // lines a window keeps; 0 every line
inline constexpr std::string_view kKeepLogs = "KeepLogs";          // "1" appends every shown line to a log file
inline constexpr std::string_view kNotifications = "Notifications";  // "0" raises no desktop notifications
inline constexpr std::string_view kHighlightWords = "HighlightWords";  // words besides the nick that mark a message
inline constexpr std::string_view kNotifyList = "NotifyList";  // nicks whose coming and going is told
inline constexpr std::string_view kNickColours = "NickColours";    // "0" draws every nick in the text colour
inline constexpr std::string_view kQuietJoins = "QuietJoins";      // 0 every join line, 1 runs condensed, 2 smart
inline constexpr std::string_view kQuietMinutes = "QuietMinutes";  // the smart filter's window
inline constexpr std::string_view kChatFont = "ChatFont";          // "" the desktop's, "monospace", or a family
inline constexpr std::string_view kQuitReason = "QuitReason";      // the reason QUIT gives when none is typed
inline constexpr std::string_view kAskBeforeQuit = "AskBeforeQuit";  // "0": close without asking about connections
inline constexpr std::string_view kPasteLines = "PasteLines";      // more lines than this at once are confirmed first
inline constexpr std::string_view kSpellCheck = "SpellCheck";      // "0" checks no spelling in the input box
inline constexpr std::string_view kSpellDictionaries = "SpellDictionaries";  // hunspell names; empty: the UI language's
inline constexpr std::string_view kCloseToTray = "CloseToTray";    // "1": closing the window hides it in the tray
inline constexpr std::string_view kAutoAwayMinutes = "AutoAwayMinutes";  // 0 (default): no automatic away
inline constexpr std::string_view kShowRawLines = "ShowRawLines";
// File transfers: the ports our listening sockets take ("5000-5010", "5000"; empty: any free
// one), the address offers announce (empty: the local address of the server connection), and
// "1" to offer files passively (the receiver listens, for a sender behind NAT).
inline constexpr std::string_view kDccPorts = "DccPorts";
inline constexpr std::string_view kDccAddress = "DccAddress";
inline constexpr std::string_view kDccPassive = "DccPassive";  // "1" shows welcome and user counts as received

// Children of the root.
inline constexpr std::string_view kNickElement = "Nick";
inline constexpr std::string_view kServersElement = "Servers";
inline constexpr std::string_view kScriptsElement = "Scripts";

// Attributes of "Nick".
inline constexpr std::string_view kNick = "Nick";
inline constexpr std::string_view kUser = "User";
inline constexpr std::string_view kName = "Name";
inline constexpr std::string_view kNick2 = "Nick2";  // tried when the nick is in use
inline constexpr std::string_view kNick3 = "Nick3";  // tried when the second nick is in use too

// Attributes of a server entry, in the order the writer touches them.
inline constexpr std::string_view kGroup = "Group";
inline constexpr std::string_view kServerName = "Name";
inline constexpr std::string_view kAddress = "Address";
inline constexpr std::string_view kPort = "Port";
inline constexpr std::string_view kSsl = "SSL";
inline constexpr std::string_view kPassword = "Password";  // secret
inline constexpr std::string_view kAuto = "Auto";
inline constexpr std::string_view kFavoriteChannels = "FavoriteChannels";
inline constexpr std::string_view kSaslAccount = "SaslAccount";
inline constexpr std::string_view kSaslPassword = "SaslPassword";  // secret
inline constexpr std::string_view kSaslExternal = "SaslExternal";
inline constexpr std::string_view kSaslPlainInClear = "SaslPlainInClear";
inline constexpr std::string_view kCertificate = "Certificate";
inline constexpr std::string_view kReconnect = "Reconnect";
inline constexpr std::string_view kServerNick = "Nick";                  // empty: the identity's nick
inline constexpr std::string_view kJoinFavorites = "JoinFavorites";      // "1" joins the favourites on connect
inline constexpr std::string_view kConnectAtStart = "ConnectAtStart";    // "1" connects when the program starts
// Name of a server entry element.
inline constexpr std::string_view kServerEntry = "s";

// Defaults used when a value is empty or not a number.
inline constexpr int kDefaultLetterSize = 14;
inline constexpr int kDefaultTheme = 0;
inline constexpr int kDefaultPort = 6667;
inline constexpr int kDefaultAiMaxPerHour = 60;
inline constexpr int kDefaultAiRequestTimeout = 120;
inline constexpr int kDefaultAiConversation = 10;
inline constexpr int kDefaultAiConversationTokens = 4000;
inline constexpr int kDefaultAiPerNickPerMinute = 3;
inline constexpr int kDefaultAiAnswerLines = 4;
inline constexpr bool kDefaultTimeColumn = true;
// The locale's own clock: a stored 0, 1 or 2 keeps the form the user chose.
inline constexpr int kDefaultTimeFormat = 3;
inline constexpr int kDefaultSendBurst = 5;
inline constexpr int kDefaultSendInterval = 2000;
inline constexpr int kDefaultHistoryLines = 100;
inline constexpr int kDefaultScrollbackLines = 0;
inline constexpr std::u16string_view kDefaultQuitReason = u"Leaving";
inline constexpr int kDefaultPasteLines = 2;

// The ranges a value must lie in to be used; outside them the default above is used instead.
inline constexpr int kLowestPort = 1;
inline constexpr int kHighestPort = 65535;
// The letter sizes the chat view can show, in pixels.
inline constexpr int kSmallestLetterSize = 4;
inline constexpr int kLargestLetterSize = 400;
// Paced sending: a burst of at least one line (more than 100 would not be pacing any more), and
// an interval short enough to keep typing responsive, long enough for a server's flood limits.
inline constexpr int kFewestSendBurst = 1;
inline constexpr int kMostSendBurst = 100;
inline constexpr int kShortestSendInterval = 100;
inline constexpr int kFewestHistoryLines = 0;
inline constexpr int kMostHistoryLines = 1000;
inline constexpr int kLongestSendInterval = 60000;
// A window keeps every line (0), or at least this many of the newest: whole blocks of the oldest
// lines go once more are stored.
inline constexpr int kFewestScrollbackLines = 0;
inline constexpr int kMostScrollbackLines = 100'000'000;
// A paste of more lines than this is confirmed before it is sent; at least one line goes out
// unasked, and a limit above 1000 would never ask about any paste a person makes.
inline constexpr int kFewestPasteLines = 1;
inline constexpr int kMostPasteLines = 1000;
// A chatbot request: long enough for a slow model's answer, short enough that a service which
// never finishes its reply does not hold the chatbot for good.
inline constexpr int kShortestAiRequestTimeout = 5;
inline constexpr int kLongestAiRequestTimeout = 3600;
// Minutes without input before the sessions are marked away; 0 never. A day is the most, since
// a longer idle time means the program was left running, not that the user stepped out.
inline constexpr int kFewestAutoAwayMinutes = 0;
inline constexpr int kMostAutoAwayMinutes = 1440;
// A conversation of 0 messages sends each message alone; beyond 100 messages or 100000 tokens
// no service takes the request.
inline constexpr int kFewestAiConversation = 0;
inline constexpr int kMostAiConversation = 100;
inline constexpr int kFewestAiConversationTokens = 100;
inline constexpr int kMostAiConversationTokens = 100'000;
// At least one answer a minute, or the chatbot would look running and never answer; more than
// one a second is a flood to any network.
inline constexpr int kFewestAiPerNickPerMinute = 1;
inline constexpr int kMostAiPerNickPerMinute = 60;
// An answer of more lines than this is cut: each line is one paced message to a person.
inline constexpr int kFewestAiAnswerLines = 1;
inline constexpr int kMostAiAnswerLines = 50;

}  // namespace parlix::settings::keys
