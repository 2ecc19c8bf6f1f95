// The client's own messages beyond the 66 captions of the string table, in the same nine
// languages: what the user is told when a file cannot be read or written, and the notices the
// engine writes into chat windows.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace parlix::settings {

enum class UiMessage {
    // %1 the settings file, %2 where its original was kept.
    BrokenSettingsKept,
    // %1 the settings file, %2 the system's reason.
    SettingsNotSaved,
    // %1 the log file, %2 the system's reason.
    LogNotSaved,
    // No place for the settings: no HOME and no home folder in the password database.
    NoHomeFolder,
    // %1 the seconds the server's connection stayed blocked before it was closed.
    ServerTookNoData,
    // %1 the bytes of the refused line, %2 the most a server takes (CR LF included).
    LineTooLong,
    // %1 why (English, from the revocation check).
    RevocationUnchecked,
    // %1 the name of the revoked certificate.
    CertificateRevoked,
    // Ends a stored line that was too long to keep whole.
    LineCut,
    // Ends a message of the day that was too long to keep whole.
    MotdCut,
    // %1 the number of channels left out of the channel list.
    ChannelsLeftOut,
    // Follows a CTCP request shown without an answer because requests came too fast.
    CtcpNotAnswered,
    // %1 the most lines one command or event may run through scripts.
    ScriptRunStopped,
    // %1 the characters the PowerShell command line would have, %2 the most it may have.
    ScriptCommandLineTooLong,
    // The kind selector's choice that lets the content decide how a script runs.
    ScriptKindAutomatic,
    // Caption of the kind selector of the scripts page ("Runs as").
    ScriptKindCaption,
    // %1 a trigger pattern that does not compile, %2 why (English, from the pattern compiler),
    // %3 the character at which the compiler stopped.
    TriggerNotValid,
    // %1 the chatbot's service address, which is not an http or https URL.
    AiAddressNotValid,
    // %1 the service's host: no connection, or TLS failed.
    AiServiceUnreachable,
    // %1 the service's host, %2 the HTTP status and the service's own message.
    AiServiceError,
    // %1 the chatbot's cap on requests per hour.
    AiHourlyLimitReached,
    // Captions of the chatbot's dialog: the service selector, its entry for one's own chat
    // server, the key, the model, the nicks it answers, the hourly cap and the Start button.
    AiServiceCaption,
    AiOwnServer,
    AiKeyCaption,
    AiModelCaption,
    AiAnswerOnlyCaption,
    AiPerHourCaption,
    AiStart,
    // What an entry of the files page shows instead of its "Save as..." button once its transfer
    // was started: connecting, receiving, all bytes received, ended early or failed.
    FileWaiting,
    FileReceiving,
    FileComplete,
    FileFailed,
    // A file size: %1 the number in bytes, kilobytes, megabytes or gigabytes (1024 each).
    FileSizeBytes,
    FileSizeKilobytes,
    FileSizeMegabytes,
    FileSizeGigabytes,
    // %1 the nick that offered the file.
    FileSender,
    // %1 the path chosen in the save dialog, where something exists already.
    FileExists,
    // What the files page shows while nobody has offered a file.
    NoFileOffers,
    // Captions of the server editor: the SASL account and password, logging in with the
    // record's own certificate, its fingerprint and the button that copies it, PLAIN without
    // TLS, and reconnecting.
    SaslAccountCaption,
    SaslPasswordCaption,
    SaslExternalCaption,
    CertificateFingerprintCaption,
    CopyCaption,
    SaslPlainInClearCaption,
    ReconnectCaption,
    // %1 the certificate file (or the name that leads outside its folder), %2 why.
    CertificateNotUsable,
    // %1 the certificates folder, %2 why.
    CertificateNotMade,
    // Login at registration (SASL). %1 the account the server logged us in as.
    SaslLoggedIn,
    // The server refused the login (902 account unavailable, 904 wrong credentials, 905 too
    // long, 906 aborted, 907 logged in already); registration goes on without it.
    SaslAccountUnavailable,
    SaslFailed,
    SaslTooLong,
    SaslAborted,
    SaslAlreadyLoggedIn,
    // %1 the mechanism (PLAIN, EXTERNAL) the server does not offer.
    SaslMechanismMissing,
    // The server offers no login at registration at all.
    SaslNotOffered,
    // A password login was set up, but the connection is not encrypted and sending it in clear
    // was not allowed.
    SaslPlainNeedsTls,
    // A certificate login was set up, but the connection has no TLS or no certificate.
    SaslExternalNeedsCertificate,
    // The settings page's group for the pace of sending: its title, the lines sent at once and
    // the milliseconds between the lines after them.
    SendingCaption,
    SendBurstCaption,
    SendIntervalCaption,
    // The connection bar: %1 lines still waiting to go out; %1 seconds until the automatic
    // reconnection, and the button that stops it.
    LinesWaiting,
    ReconnectingIn,
    ReconnectStop,
    // Caption of the settings page's number of messages fetched from a server's history.
    HistoryLinesCaption,
    // "/me" typed where no channel or query window is selected (the server window).
    ActionNeedsWindow,
    // Caption of the settings page's tick that keeps chat logs.
    KeepLogsCaption,
    // %1 the log file, %2 the system's reason: this window is not logged any more.
    ChatLogStopped,
    // The disk took the chat logs slower than the chat came in, so lines were left out of them.
    ChatLogLinesDropped,
    // The chat area's find bar: the search field's placeholder, %1 the current match of %2
    // matching lines, the label when no line matches, and the tooltips of its older, newer and
    // close buttons.
    FindPlaceholder,
    FindPosition,
    FindNoMatches,
    FindOlderTip,
    FindNewerTip,
    FindCloseTip,
    // The settings page's tick for desktop notifications, and its tooltip.
    NotificationsCaption,
    NotificationsToolTip,
    // A desktop notification's title: %1 the sender, %2 the channel; %1 the sender of a private
    // message. Then the notification's button that shows the window.
    NotificationInChannel,
    NotificationPrivate,
    NotificationShow,
    // The search over every window: the dialog's title, the field's hint and the result columns.
    SearchTitle,
    SearchPlaceholder,
    SearchWindowColumn,
    SearchTimeColumn,
    SearchLineColumn,
    // The search's status line: %1 hits found; one hit; none; only the first %1 of more shown.
    SearchHits,
    SearchOneHit,
    SearchNoHits,
    SearchHitsCapped,
    // A chosen hit that cannot be shown: its session, its window or its line is gone.
    SearchSessionGone,
    SearchWindowGone,
    SearchLineGone,
    // Caption and tooltip of the settings page's highlight words.
    HighlightWordsCaption,
    HighlightWordsTip,
    // A SCRAM login the server could not prove it knows the password for: not trusted.
    SaslServerNotVerified,
    // %1 the seconds the server took no step of the capability exchange or login.
    CapExchangeTimedOut,
    // %1 the TLS port a server without TLS asked to be reached on (strict transport security).
    StsUpgrading,
    // %1 the TLS port used because the host asked to be reached over TLS only.
    StsPolicyApplies,
    // Connecting through a proxy. %1 the proxy's address: no connection to it.
    ProxyUnreachable,
    // %1 the proxy's address, %2 its own words (may be empty).
    ProxyLoginRefused,
    // %1 the proxy's address, %2 why it did not reach the server, in its words.
    ProxyTargetRefused,
    // %1 the proxy's address: it stopped answering (%2 unused).
    ProxyTimedOut,
    // %1 the proxy's address, %2 details: its answer is not its protocol.
    ProxyBadAnswer,
    // %1 the proxy's address: the server's name, port or the login cannot be sent through it (%2 unused).
    ProxyNotUsable,
    // The chat area's menu on an address: open it, copy it; on a channel: join it.
    OpenLinkCaption,
    CopyLinkCaption,
    JoinChannelCaption,
    // The servers page asks before edits would be lost: title, text (%1 the entry's name), and
    // the button that drops them (Save and Cancel come from the string table).
    UnsavedServerTitle,
    UnsavedServerText,
    DiscardCaption,
    // The servers page: the tick under the favourite channels, the entry's own nick with its hint,
    // and connecting the entry when the program starts.
    JoinFavoritesCaption,
    ServerNickCaption,
    ServerNickPlaceholder,
    ConnectAtStartCaption,
    // The channel list: its columns, the filter's hint, the minimum-users box, and the count line
    // (%1 channels shown of %2 received).
    ChannelListChannelColumn,
    ChannelListUsersColumn,
    ChannelListTopicColumn,
    ChannelListFilterPlaceholder,
    ChannelListMinimumUsers,
    ChannelListCount,
    // A file offer dropped because its quoted file name is never closed; %1 the sender.
    FileOfferMalformed,
    // Further file offers are dropped: %1 the sender, %2 the most kept from one sender; then
    // %1 the most kept in all.
    FileOffersFromSenderDropped,
    FileOffersDropped,
    // The files page's button that removes the entries whose transfer ended.
    FileClearEnded,
    // What an entry of the files page says of an address that is not on the internet.
    FileAddressLoopback,
    FileAddressPrivate,
    FileAddressLinkLocal,
    FileAddressShared,
    FileAddressReserved,
    // Asked before accepting such an offer: %1 the sender, %2 the file name, %3 address:port,
    // %4 what kind of address it is.
    FileLocalOfferQuestion,
    // The title of the save dialog of an offered file.
    FileSaveNeverReplaces,
    // How a transfer ended, in the server window and on its entry: %1 the file name, %2 the
    // sender, then: %3 address:port; %3 the path, %4 why; %3 the size received, %4 the size
    // announced, %5 the path; %3 the seconds, %4 the size received, %5 the path; %3 why, %4
    // the size written, %5 the path; %3 the size announced, %4 the size kept, %5 the path.
    FileEndNoConnection,
    FileEndNoFile,
    FileEndClosedEarly,
    FileEndNothingArrived,
    FileEndWriteFailed,
    FileEndMoreThanAnnounced,
    // The file name caption of that save dialog.
    FileSaveNameCaption,
    // Ends a received line that was longer than the client reads (16 MiB).
    ReceivedLineCut,
    // %1 older messages of a history batch that were left out: more came than were asked for.
    HistoryLeftOut,
    // %1 the nick as sent, %2 the most bytes the server takes: the configured nick was longer.
    NickCut,
    // %1 the server entry, %2 the port read from the settings, %3 the default written in its place.
    PortReset,
    // Caption of the settings page's box for the lines each window keeps, and the box's text for
    // 0 (every line).
    ScrollbackLinesCaption,
    ScrollbackKeepAll,
    // A chosen hit whose line left its window: cleared, or dropped by the lines-kept-per-window limit.
    SearchLineDropped,
    // A client command that lacks a parameter: %1 its form ("/kick [#channel] nick [reason]").
    CommandUsage,
    // %1 a command that acts on a channel, typed outside one without naming one.
    CommandNeedsChannel,
    // "/help": the heading of the commands, the heading of the scripts, %1 a script named as the
    // topic, %1 a topic that names nothing.
    HelpCommands,
    HelpScripts,
    HelpScriptLine,
    HelpUnknown,
    // The names pane's header: %1 members, %2 of them operators.
    NamesHeader,
    // "/ignore": %1 the mask now ignored, %2 what of it; %1 a mask taken off; %1 a mask that was
    // not listed; the empty list; the heading of the list. Then the settings page's caption and
    // tooltip of the list.
    IgnoreAdded,
    IgnoreRemoved,
    IgnoreNotListed,
    IgnoreListEmpty,
    IgnoreListHeading,
    IgnoreListCaption,
    IgnoreListTip,
    // %1 the lines of a paste about to be sent to %2. Then the settings page's caption of the limit
    // and of the reason QUIT gives.
    PasteConfirm,
    PasteLinesCaption,
    QuitReasonCaption,
    // Closing a connected server tab: %1 its server. Closing the window: %1 connected servers. Then
    // the tick that stops these questions.
    CloseConnectedSession,
    QuitWithSessions,
    DoNotAskAgain,
    // The colour palette's two rows.
    ColourForeground,
    ColourBackground,
    // The chatbot's request and what came back: %1 the service's host, %2 the time limit in
    // seconds; a reply over %2 MiB; cut off; not JSON; not UTF-8; JSON without the answer.
    AiRequestTimedOut,
    AiReplyTooLarge,
    AiReplyCutOff,
    AiReplyNotJson,
    AiReplyNotUtf8,
    AiReplyWithoutAnswer,
    // Caption of the chatbot dialog's time limit per request.
    AiRequestTimeoutCaption,
    // The chatbot is not started: %1 the address (its secrets masked) carries user information;
    // carries a secret in the parameter %2; %1 the caption of a field that holds a control
    // character (a line break would end the header it is sent in).
    AiAddressHasUserInfo,
    AiAddressHasSecret,
    AiFieldHasControl,
    // The proxy fields: the kind box of a server entry and of the settings page, its choices, the
    // address, user and password fields.
    ProxyCaption,
    ProxyGlobalChoice,
    ProxyNoneChoice,
    ProxySocks5Choice,
    ProxyHttpChoice,
    ProxyAddressCaption,
    ProxyUserCaption,
    ProxyPasswordCaption,
    // Caption of the servers page's public key of the entry's own certificate (challenge login).
    PublicKeyCaption,
    // %1 the most protocol lines one script run may queue for the server.
    ScriptLinesDropped,
    // %1 the most protocol lines one chatbot answer may send.
    AnswerLinesDropped,
    // %1 the seconds a script run may take.
    ScriptTimedOut,
    // %1 the megabytes a script may use.
    ScriptOutOfMemory,
    // %1 the script's error: "description - (line:column)".
    ScriptErrorLine,
    // A script's message box shown as a line instead: %1 its title, %2 its text.
    ScriptMessageLine,
    // The action that stops every running script, and the notice shown while a script holds the window.
    StopScripts,
    ScriptRunning,
    // %1 the lines of scripts that were waiting to be sent and were dropped.
    ScriptsStopped,
    // A settings notice: the desktop keyring refused or is locked; %1 its words. Secrets stay sealed in the file.
    KeyringRefused,
    // The settings page: where secrets are kept while the desktop keyring serves them.
    KeyringInUse,
    // The settings page: no keyring service runs, so secrets stay sealed in the file.
    KeyringMissing,
    // The settings page: the keyring refused or is locked this run; secrets stay sealed in the file.
    KeyringUnusable,
    // A keyring entry's label: the server password of network %1.
    KeyringServerLabel,
    // A keyring entry's label: the SASL password of network %1.
    KeyringSaslLabel,
    // A keyring entry's label: the key of the AI service %1 (its address; may be empty).
    KeyringAiLabel,
    // A keyring entry's label: the proxy password of network %1 (or of the global proxy %1).
    KeyringProxyLabel,
    // Someone left a channel: %1 the nick, %2 user@host, %3 the channel; with %4 their reason.
    PartLine,
    PartLineReason,
    // Someone quit IRC: %1 the nick, %2 user@host; with %3 their reason.
    QuitLine,
    QuitLineReason,
    // %1 the nick that set the topic, %2 the new topic.
    TopicChangedBy,
    // On joining: %1 the channel's topic; %1 who set it, %2 when (local date and time).
    TopicIs,
    TopicSetBy,
    // After the names list: %1 members, %2 of them operators.
    ChannelUsers,
    // %1 the CTCP request's word (VERSION, PING ...), %2 the nick that sent it.
    CtcpReceived,
    // %1 the nick that invites us, %2 the channel (drawn as a link that joins it).
    InviteReceived,
    // In every channel and query when the connection dropped: %1 why.
    DisconnectedReason,
    // The reason when the server gave none.
    ConnectionClosed,
    // %1 the channel joined again after a drop or a kick.
    Rejoined,
    // %1 the channel (a link that joins it again), %2 who kicked us, %3 their reason.
    KickedFrom,
    // Follows our message the server refused to pass on: %1 the server's reason.
    NotDelivered,
    // The server's errors about what the user asked for, in words: %1 the nick, channel or command named.
    NoSuchNick,
    NoSuchChannel,
    TooManyChannels,
    NotOnChannel,
    NeedMoreParams,
    ChannelFull,
    InviteOnly,
    BannedFromChannel,
    WrongChannelKey,
    NeedRegisteredNick,
    // %1 the channel, %2 the mode letter whose list (bans, exceptions ...) is full.
    ListFull,
    NotChannelOperator,
    UnknownCommand,
    NickNotValid,
    NickCollision,
    // At registration: %1 the nick in use, %2 the nick tried next.
    NickInUseTrying,
    // %1 the nick, %2 their away message.
    UserIsAway,
    NoLongerAway,
    NowAway,
    // %1 the nick we invite, %2 the channel.
    Inviting,
    // %1 the channel, %2 its modes.
    ChannelModes,
    // %1 the channel, %2 when it was made (local date and time).
    ChannelCreated,
    // The WHOIS block, each line led by the nick asked about (%1): user@host (%2, %3) and real name (%4);
    // the server (%2) and its description (%3); operator; idle time (%2) and sign-on (%3); channels (%2);
    // account (%2); real host (%2); secure connection; certificate fingerprint (%2); the end.
    WhoisUser,
    WhoisServer,
    WhoisOperator,
    WhoisIdle,
    WhoisChannels,
    WhoisAccount,
    WhoisHost,
    WhoisSecure,
    WhoisFingerprint,
    WhoisEnd,
    // A duration: %1 days, %2 hours, %3 minutes, %4 seconds; the same without days.
    DurationDays,
    DurationHours,
    // The settings page's tick that shows the welcome and user-count replies as received.
    ShowRawLinesCaption,
    // A connection that failed: %1 host:port. Refused, no such host, no answer in time, unreachable;
    // %2 the system's reason for any other failure.
    ConnectRefused,
    ConnectNoSuchHost,
    ConnectTimedOut,
    ConnectUnreachable,
    ConnectFailed,
    // The server's certificate was refused: %1 host:port, %2 why (one of the reasons below).
    TlsRefused,
    TlsExpired,
    TlsNotYetValid,
    TlsWrongHost,
    TlsUnknownIssuer,
    TlsSelfSigned,
    TlsRevokedReason,
    // The refused certificate: %1 its subject, %2 its issuer, %3 its SHA-256 fingerprint.
    TlsCertificateDetails,
    // The identity's alternative nicks, tried in turn when the nick is in use.
    SecondNickCaption,
    ThirdNickCaption,
    // The first start's small dialog: its title, and its text with %1 the nick kept on Enter.
    FirstNickTitle,
    FirstNickPrompt,
    // A passive file offer (the peer asks to be connected to) that is not recorded; %1 the sender, %2 the file name.
    FileOfferPassive,
    // The desktop notification of a recorded file offer: %1 the sender, %2 the file name, %3 its size.
    NotificationFileOffer,
    // A file offer dropped because its name is empty or its address, port, size or token is out of range; %1 the sender.
    FileOfferInvalid,
    // The save dialog's target already holds part of a SEND offer: %1 the partial file, %2 its size, %3 the offered size, %4 the sender; then the three buttons.
    FileResumeQuestion,
    FileResumeButton,
    FileOverwriteButton,
    FileRenameButton,
    // A resume the peer did not accept: %1 the file, %2 the sender, %3 seconds waited, %4 the partial file.
    FileEndResumeNotAccepted,
    // A resume answered with another position, or a partial file that changed: %1 the file, %2 the sender, %3 the partial file.
    FileEndResumeRefused,
    // A resume that could not be asked for: %1 the sender.
    FileResumeNotSent,
    // Screen reader names of a tab's close cross (%1 the tab's caption) and of its close action.
    TabCloseNamed,
    TabCloseAction,
    // Screen reader names: the window tabs, the navigation list, the names list and the input line.
    WindowTabsName,
    NavigationListName,
    NamesListName,
    InputLineName,
    // The settings page's language box: its caption and its first entry (%1 the desktop's language).
    LanguageCaption,
    SystemDefaultLanguage,
    // The kick reason while none is set.
    DefaultKickReason,
    // The tip of a toolbar's menu of the buttons that do not fit.
    MoreButtons,
    // Why a TLS connection was refused: %1 the fingerprint of the certificate the entry trusts
    // (the one presented follows in the certificate's details).
    TlsPinMismatch,
    // The connection bar's button that trusts the certificate a connection refused, and the
    // servers page's field that shows (and clears) the trusted certificate's fingerprint.
    TrustCertificateCaption,
    TrustedCertificateCaption,
    // The input box's context menu on a misspelt word.
    SpellNoSuggestions,
    SpellAddToDictionary,
    // The settings page: spell checking on or off, and the dictionaries to use (%1: the UI language's when none is ticked).
    SpellCheckCaption,
    SpellDictionariesCaption,
    SpellNoDictionaries,
    // The tray icon's menu and tooltip.
    TrayShow,
    TrayHide,
    TrayAway,
    TrayQuit,
    TrayUnread,
    TrayMention,
    // The settings page: closing to the tray and the automatic away (minutes, 0 never).
    CloseToTrayCaption,
    AutoAwayCaption,
    // The reason the automatic away sends, and the connection bar's note while away.
    AutoAwayReason,
    AwayNote,
    // %1 a nick whose replies come within a second of the chatbot's answers, again and again.
    AiNickLooping,
    // %1 a nick, %2 the answers one nick may get in a minute.
    AiNickOverRate,
    // Sent to a nick as a notice when its messages wait for answers already: no placeholder.
    AiBusyNotice,
    // The nick menu's action that forgets what the chatbot and that nick said.
    AiForgetConversation,
    // %1 the nick whose conversation with the chatbot was forgotten.
    AiConversationForgotten,
    // The chatbot dialog's captions of the conversation and manners settings.
    AiConversationCaption,
    AiPerNickPerMinuteCaption,
    AiAnswerPrefixCaption,
    AiAnswerLinesCaption,
    // The service selector's entry of a self-hosted model server.
    AiLocalService,
    // The chatbot dialog's button that sends one short request, and the line shown while it runs.
    AiTestButton,
    AiAskingService,
    // Settings page: the chat's look.
    NickColoursCaption,
    QuietJoinsCaption,
    QuietJoinsShowAll,
    QuietJoinsCondense,
    QuietJoinsSmart,
    QuietMinutesCaption,
    ChatFontCaption,
    ChatFontSystem,
    ChatFontMonospace,
    // A run of joins, parts and nick changes said in one line: "alice and bob joined · carol left ·
    // dave is now dan". %1 the list of nicks (the locale joins it); for CondensedIsNow %1 the old
    // nick and %2 the new one.
    CondensedJoined,
    CondensedLeft,
    CondensedIsNow,
    ReadMarkerKeyTip,
    // Settings page: the title of the chat's look group.
    ChatLookCaption,
    // The server's standard replies: %1 the command it is about, %2 its code, %3 its words.
    StandardReplyFail,
    StandardReplyWarn,
    StandardReplyNote,
    // A script left on Automatic, with the kind its content makes it run as (%1: "Javascript", "Powershell" or "Command").
    ScriptKindAutomaticResolved,
    // Tooltip of the scripts page's New button, which asks for the kind of the new script.
    NewScriptKindPrompt,
    // %1 the nick a file of ours is offered to.
    FileRecipient,
    // The state of a file of ours while the peer receives it.
    FileSending,
    // %1 the file name, %2 the nick, %3 the seconds waited.
    FileEndNobodyCame,
    // %1 the file name, %2 the nick, %3 the bytes acknowledged, %4 the file's size.
    FileSendStopped,
    // %1 the file name, %2 the nick, %3 the local path, %4 the system's reason.
    FileSendNoFile,
    // The nick menu entry that offers a file to the nick.
    SendFileMenu,
    // %1 the file name, %2 the nick.
    SendFileNotOffered,
    // Screen reader names: the chat view (its text is the lines) and what the topic bar is (its name is the topic).
    ChatViewName,
    TopicBarDescription,
    // Names pane tooltip line of an away member: %1 the reason the server gave.
    NamesAwayTip,
    // Names pane tooltip line of an away member whose reason is not known.
    NamesAwayNoReasonTip,
    // The settings page's time formats, %1 an example time: the 24-hour clock, the 12-hour clock and the language region's own clock.
    TimeFormat24Hour,
    TimeFormat12Hour,
    TimeFormatRegional,
    // %1 the nick (bold) that joined, %2 the channel. This line and the ones below (nick changes,
    // kicks, modes) name the acting nick first in every language, where the chat's nick column
    // takes it; the rest of the sentence is in the language's own order.
    JoinLine,
    // %1 the old nick, %2 the new nick (both bold; the old one named first in every language, which the quiet joins rely on).
    NickChangeLine,
    // %1 who kicked, %2 who was kicked (both bold), %3 the channel, %4 the reason.
    KickLine,
    // The same without a reason.
    KickLineNoReason,
    // KickedFrom for a kick without a reason: %1 the channel, %2 who kicked.
    KickedFromNoReason,
    // %1 who set the mode (bold), %2 the mode letters with their arguments ("+o bob"), %3 the channel or nick they apply to.
    ModeLine,
    // %1 the server's host and port ("irc.example.org:6697").
    ConnectingTo,
    // A peer asked to resume a file we offer past its end: %1 the nick, %2 the file, %3 the position asked for, %4 the file's size.
    FileResumePastEnd,
    // The answer to a peer's resume of a file we offer could not be sent: %1 the file, %2 the nick.
    FileResumeAnswerNotSent,
    // A passive offer could not be answered because its server connection is gone: %1 the sender.
    FilePassiveNotAnswered,
    // No listening socket could be had for a transfer: %1 the port range of the settings (or the text for any port).
    FileNoListeningPort,
    // The port range when the settings name none.
    FileAnyPort,
    // A passive offer we answered, whose sender never connected: %1 the file, %2 the sender, %3 seconds waited, %4 our port.
    FilePassiveNobodyCame,
    // The place of a passive offer on the files page: %1 the address the peer named.
    FilePassiveAddress,
    // The settings page's group of file transfers, and its captions.
    DccSettingsTitle,
    DccPortsCaption,
    DccPortsHint,
    DccAddressCaption,
    DccAddressHint,
    DccPassiveCaption,
    // The speed column of the files page: %1 a size ("1.5 MB"), per second.
    FileSpeed,
    // The time a transfer still takes: %1 seconds; %1 minutes; %1 hours and %2 minutes.
    FileSecondsLeft,
    FileMinutesLeft,
    FileHoursLeft,
    // The buttons of a received file: open it with the desktop's program, show it in the file manager.
    FileOpenButton,
    FileShowInFolderButton,
    // A received file the desktop could not open: %1 its path.
    FileOpenFailed,
    // A PowerShell script cannot run: neither program is on PATH (said once per session).
    PowerShellNotFound,
    // %1 the temporary folder, %2 the system's reason (said once per session).
    ScriptFileNotWritten,
    // %1 how many lines of a child's output went past the bounds of one run.
    ScriptOutputLeftOut,
    // %1 the program, %2 the system's reason.
    ScriptChildNotStarted,
    // The scripts page's switch: off, a script neither triggers nor runs by name.
    ScriptEnabled,
    // %1 the kind caption of a script in the list that is switched off.
    ScriptOffMark,
    // The box where a sample received line is tried against the script's triggers.
    TestLinePlaceholder,
    // The test box of a script without triggers.
    TestLineNoTriggers,
    // The test box: no trigger of the script matches the sample line.
    TestLineNoMatch,
    // %1 a trigger that matches the sample line, %2 the arguments its run would get.
    TestLineMatches,
    // Beside Save on the scripts page while the list differs from the settings file.
    ScriptsNotSaved,
    // The question when the scripts page is left with changes not in the settings file.
    UnsavedScriptsTitle,
    // Save keeps them in the settings file; Discard brings back the scripts as last saved.
    UnsavedScriptsText,
    // Over the last lines and errors of scripts on the scripts page.
    ScriptLogTitle,
    // Our message the server refused instead of relaying it: %1 the target, %2 the server's reason.
    OwnMessageRefused,
    // The connection ended while %1 of our messages in this window waited for the server's confirmation.
    OwnMessagesUnconfirmed,
    // Names pane tooltip line of a member logged in to a services account: %1 the account.
    NamesAccountTip,
    // Names pane tooltip line of a member that marks itself as a program (bot mode).
    NamesBotTip,
    // The small marker before a message whose sender marks itself as a program; one short word.
    BotMarker,
    // A nick of the notify list is online: %1 the nick.
    NotifyOnline,
    // A nick of the notify list went offline: %1 the nick.
    NotifyOffline,
    // The server offers neither MONITOR nor WATCH, so the notify list cannot be followed there.
    NotifyUnsupported,
    // Settings page: caption of the notify list box.
    NotifyListCaption,
    // Settings page: tooltip of the notify list box.
    NotifyListTip,
    // A member changed its full name (setname): %1 the nick, %2 the new full name.
    FullNameChanged,
    // Someone invited another user to a channel we are in (invite-notify): %1 who invited, %2 whom, %3 the channel.
    InviteSeen,
    // Read by a screen reader after our message that the server has not confirmed yet.
    LinePendingSpoken,
    // Read by a screen reader after our message that was not sent (refused, or unconfirmed when the connection ended).
    LineRefusedSpoken,
    // Shown in our own query window after our nick on each line the chatbot sent (not sent to the peer).
    AiAnswerMarker,
    // The query window's chatbot strip while a request runs: %1 the service's host.
    AiStatusAsking,
    // The strip while a streamed answer grows: %1 the answer so far (it is sent once complete).
    AiStatusWriting,
    // The chatbot toggle's caption with the requests of the last hour: %1 the caption, %2 sent, %3 allowed.
    AiToggleCount,
    // Its tooltip: %1 requests sent in the last hour, %2 the most allowed in an hour.
    AiToggleTip,
    // The chatbot dialog's choice to ask for streamed answers and show them growing.
    AiStreamCaption,
    // %1 the service's host, %2 the largest event read, in KiB.
    AiStreamEventTooLarge,
    // %1 the service's host: an event of its stream could not be read, so no answer is sent.
    AiStreamEventNotJson,
    // The bouncer lists more networks than are kept (%1 the most kept).
    BouncerNetworksFull,
    // The bouncer added a network we asked for (%1 its name).
    BouncerNetworkAdded,
    // The bouncer removed a network we asked it to (%1 its name).
    BouncerNetworkRemoved,
    // The server window's button that lists the bouncer's networks.
    BouncerNetworksButton,
    // The title of the window that lists the bouncer's networks.
    BouncerNetworksTitle,
    // Opens the chosen network of the bouncer as a session of its own.
    BouncerNetworkOpen,
    // Asks the bouncer to remove the chosen network.
    BouncerNetworkRemove,
    // Asks the bouncer to add a network with the name and address typed.
    BouncerNetworkAdd,
    // Placeholder of the field for a new network's name.
    BouncerNetworkNameHint,
    // Placeholder of the field for a new network's server address.
    BouncerNetworkHostHint,
    // One network in the list: %1 its name, %2 its server, %3 its state.
    BouncerNetworkRow,
    // A bouncer network's state.
    BouncerStateConnected,
    // A bouncer network's state.
    BouncerStateConnecting,
    // A bouncer network's state.
    BouncerStateDisconnected,
    // Nick menu: puts the selected nicks on the notify list.
    NotifyAddEntry,
    // Side bar's notify list, context menu: takes the nick off the notify list.
    NotifyRemoveEntry,
    // Side bar's notify list, tooltip and screen reader: %1 the nick, known to be offline.
    NotifyStateOffline,
    // Side bar's notify list, tooltip and screen reader: %1 the nick, whose state the server has not told (yet).
    NotifyStateUnknown,
    // Side bar's notify list, a server's row for screen readers and its tooltip: %1 the server, %2 how many are online, %3 how many are listed.
    NotifyGroupSummary,
    // Side bar's notify list, read by screen readers: what the list holds and how to use it.
    NotifyPanelDescription,
    // %1 the lines earlier chatbot answers still have waiting to be sent, %2 the most all answers may have waiting.
    AnswerLinesBehindEarlier,
    // A script typed by name that is switched off: %1 its name.
    ScriptIsOff,
};
inline constexpr int kUiMessageCount = 438;

// The message in the language txt() speaks now, with %1, %2 ... replaced by the arguments in
// order (a placeholder without an argument stays as it is).
std::u16string FormatUiMessage(UiMessage message, std::initializer_list<std::u16string_view> arguments = {});

// The messages of language `number` (English for numbers without a table), indexed by UiMessage.
std::span<const std::u16string_view, kUiMessageCount> UiMessageTable(int number);

}  // namespace parlix::settings
