// Tests the nine language tables, the choice of language and the language cache.
#include "settings/ui_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "support/temp_dir.h"

namespace parlix::settings {
namespace {

// A desktop language that tests set and that counts how often it is asked.
class FakeLanguage : public SystemLanguageSource {
public:
    // The number uses the same scale as the lang setting, for instance 7 for German. A number
    // without a table, such as 16, is allowed and lets a test see the fall back to English.
    explicit FakeLanguage(int number) : m_number(number) {}
    int PrimaryLanguage() override {
        // Counting comes before the answer, so a test can tell a cached language from one that was
        // asked for again even though both give the same number.
        ++calls;
        return m_number;
    }
    // Atomic because a lookup may run in another thread than the test that reads the count.
    std::atomic<int> calls{0};

private:
    int m_number;
};

// Each test starts from an empty settings document and no desktop language.
class UiStringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is fresh and nothing has written settings.xml into it, so the document loads
        // without a lang value. Removing the source as well means that a test which sets up
        // neither gets English.
        LoadSettings(m_dir.File("settings.xml"));
        SetSystemLanguageSource(nullptr);
    }
    // The source is shared by the whole process. Putting it back to null stops later tests from
    // asking a fake that this test installed.
    void TearDown() override { SetSystemLanguageSource(nullptr); }

    // The settings and the test share ownership of the fake, so the test can go on reading its
    // call count after handing it over. Tests that do not need the count may drop the result.
    std::shared_ptr<FakeLanguage> UseSystemLanguage(int number) {
        auto source = std::make_shared<FakeLanguage>(number);
        SetSystemLanguageSource(source);
        return source;
    }

    static void ChooseLanguage(std::u16string_view lang) {
        // Writing changes the document alone, and lookups go on using the cached number. The reset
        // has to come second: the other way round, a lookup between the two steps could cache the
        // old choice again.
        WriteRootText("lang", lang);
        ResetLanguageCache();
    }

private:
    // Holds the folder of the loaded settings file for as long as the test object lives, which
    // covers TearDown too.
    test::TempDir m_dir;
};

// Checks the tables directly by language number, without a chosen language or the cache, so it
// needs no fixture. Structure is checked in each language, English included, and the test for a
// real translation leaves English out.
TEST(UiStringTables, EveryLanguageHasAFullTableOfItsOwn) {
    const auto english = UiStringTable(kEnglishLanguage);
    for (const UiLanguage& language : UiLanguages()) {
        // Adds the language number to each failure inside the loop, since the checks below name at
        // most an entry and the same entry exists in nine tables.
        SCOPED_TRACE(language.number);
        const auto table = UiStringTable(language.number);
        // Entry 0 has to be empty in each language. The product name in entry 1 and the
        // abbreviation in entry 41 must read the same everywhere, so an entry slipped in or left
        // out before them shows up here.
        EXPECT_EQ(table[0], u"");
        EXPECT_EQ(table[1], u"Parlix");
        EXPECT_EQ(table[41], u"SSL");
        // Starts at 2 because entry 0 must be empty and entry 1 was compared above. Beyond that an
        // empty text is an error, as the user would see a blank label.
        for (int index = 2; index < kUiStringCount; ++index) {
            EXPECT_FALSE(table[static_cast<std::size_t>(index)].empty()) << "entry " << index;
        }
        // Markers that show an entry kept its place: the two-line label and the separator.
        EXPECT_NE(table[53].find(u"\r\n"), std::u16string_view::npos);
        // A plain shift by one place would leave the table full and translated, so the checks
        // above would still pass. The line break in entry 53 and the bar in entry 54 are
        // properties that do not depend on the language and would move with such a shift.
        EXPECT_NE(table[54].find(u'|'), std::u16string_view::npos);
        EXPECT_EQ(table[43], table[63]) << "both entries name the files page";
        if (language.number != kEnglishLanguage) {
            // Counts the entries that differ from English at the same index. Complete difference
            // would be too much to ask: entry 2 is No in Spanish as well, and entry 4 is OK in
            // German.
            const auto translated = std::ranges::count_if(
                std::views::iota(2, kUiStringCount),
                [&](int i) { return table[static_cast<std::size_t>(i)] != english[static_cast<std::size_t>(i)]; });
            // The last index is 65, so the count is 66 and half of it is 33. At least 34 of the 64
            // entries looked at must therefore differ from English.
            EXPECT_GT(translated, kUiStringCount / 2) << "looks like an untranslated copy";
        }
    }
}

// Every message with the placeholders its callers fill in, in the order of UiMessage.
struct MessageCase {
    const char* name;
    // Serves both as the index into each language's message table and as the position this row
    // must have in kMessageCases.
    UiMessage message;
    // Written in the very form that PlaceholdersOf returns, so the two can be compared as plain
    // strings. Empty means that the message takes no values, and a stray %1 in a translation then
    // fails.
    std::u16string_view placeholders;  // each placeholder once, ascending: u"%1%2"
};

// A new message needs a row here at the place its enumerator has, with the values its callers
// pass. The placeholders are stated by hand and not taken from the English text, so a mistake in
// the English table is caught too and does not become the measure for the other languages.
constexpr MessageCase kMessageCases[] = {
    {"BrokenSettingsKept", UiMessage::BrokenSettingsKept, u"%1%2"},
    {"SettingsNotSaved", UiMessage::SettingsNotSaved, u"%1%2"},
    {"LogNotSaved", UiMessage::LogNotSaved, u"%1%2"},
    {"NoHomeFolder", UiMessage::NoHomeFolder, u""},
    {"ServerTookNoData", UiMessage::ServerTookNoData, u"%1"},
    {"LineTooLong", UiMessage::LineTooLong, u"%1%2"},
    {"RevocationUnchecked", UiMessage::RevocationUnchecked, u"%1"},
    {"CertificateRevoked", UiMessage::CertificateRevoked, u"%1"},
    {"LineCut", UiMessage::LineCut, u""},
    {"MotdCut", UiMessage::MotdCut, u""},
    {"ChannelsLeftOut", UiMessage::ChannelsLeftOut, u"%1"},
    {"CtcpNotAnswered", UiMessage::CtcpNotAnswered, u""},
    {"ScriptRunStopped", UiMessage::ScriptRunStopped, u"%1"},
    {"ScriptCommandLineTooLong", UiMessage::ScriptCommandLineTooLong, u"%1%2"},
    {"ScriptKindAutomatic", UiMessage::ScriptKindAutomatic, u""},
    {"ScriptKindCaption", UiMessage::ScriptKindCaption, u""},
    {"TriggerNotValid", UiMessage::TriggerNotValid, u"%1%2%3"},
    {"AiAddressNotValid", UiMessage::AiAddressNotValid, u"%1"},
    {"AiServiceUnreachable", UiMessage::AiServiceUnreachable, u"%1"},
    {"AiServiceError", UiMessage::AiServiceError, u"%1%2"},
    {"AiHourlyLimitReached", UiMessage::AiHourlyLimitReached, u"%1"},
    {"AiServiceCaption", UiMessage::AiServiceCaption, u""},
    {"AiOwnServer", UiMessage::AiOwnServer, u""},
    {"AiKeyCaption", UiMessage::AiKeyCaption, u""},
    {"AiModelCaption", UiMessage::AiModelCaption, u""},
    {"AiAnswerOnlyCaption", UiMessage::AiAnswerOnlyCaption, u""},
    {"AiPerHourCaption", UiMessage::AiPerHourCaption, u""},
    {"AiStart", UiMessage::AiStart, u""},
    {"FileWaiting", UiMessage::FileWaiting, u""},
    {"FileReceiving", UiMessage::FileReceiving, u""},
    {"FileComplete", UiMessage::FileComplete, u""},
    {"FileFailed", UiMessage::FileFailed, u""},
    {"FileSizeBytes", UiMessage::FileSizeBytes, u"%1"},
    {"FileSizeKilobytes", UiMessage::FileSizeKilobytes, u"%1"},
    {"FileSizeMegabytes", UiMessage::FileSizeMegabytes, u"%1"},
    {"FileSizeGigabytes", UiMessage::FileSizeGigabytes, u"%1"},
    {"FileSender", UiMessage::FileSender, u"%1"},
    {"FileExists", UiMessage::FileExists, u"%1"},
    {"NoFileOffers", UiMessage::NoFileOffers, u""},
    {"SaslAccountCaption", UiMessage::SaslAccountCaption, u""},
    {"SaslPasswordCaption", UiMessage::SaslPasswordCaption, u""},
    {"SaslExternalCaption", UiMessage::SaslExternalCaption, u""},
    {"CertificateFingerprintCaption", UiMessage::CertificateFingerprintCaption, u""},
    {"CopyCaption", UiMessage::CopyCaption, u""},
    {"SaslPlainInClearCaption", UiMessage::SaslPlainInClearCaption, u""},
    {"ReconnectCaption", UiMessage::ReconnectCaption, u""},
    {"CertificateNotUsable", UiMessage::CertificateNotUsable, u"%1%2"},
    {"CertificateNotMade", UiMessage::CertificateNotMade, u"%1%2"},
    {"SaslLoggedIn", UiMessage::SaslLoggedIn, u"%1"},
    {"SaslAccountUnavailable", UiMessage::SaslAccountUnavailable, u""},
    {"SaslFailed", UiMessage::SaslFailed, u""},
    {"SaslTooLong", UiMessage::SaslTooLong, u""},
    {"SaslAborted", UiMessage::SaslAborted, u""},
    {"SaslAlreadyLoggedIn", UiMessage::SaslAlreadyLoggedIn, u""},
    {"SaslMechanismMissing", UiMessage::SaslMechanismMissing, u"%1"},
    {"SaslNotOffered", UiMessage::SaslNotOffered, u""},
    {"SaslPlainNeedsTls", UiMessage::SaslPlainNeedsTls, u""},
    {"SaslExternalNeedsCertificate", UiMessage::SaslExternalNeedsCertificate, u""},
    {"SendingCaption", UiMessage::SendingCaption, u""},
    {"SendBurstCaption", UiMessage::SendBurstCaption, u""},
    {"SendIntervalCaption", UiMessage::SendIntervalCaption, u""},
    {"LinesWaiting", UiMessage::LinesWaiting, u"%1"},
    {"ReconnectingIn", UiMessage::ReconnectingIn, u"%1"},
    {"ReconnectStop", UiMessage::ReconnectStop, u""},
    {"HistoryLinesCaption", UiMessage::HistoryLinesCaption, u""},
    {"ActionNeedsWindow", UiMessage::ActionNeedsWindow, u""},
    {"KeepLogsCaption", UiMessage::KeepLogsCaption, u""},
    {"ChatLogStopped", UiMessage::ChatLogStopped, u"%1%2"},
    {"ChatLogLinesDropped", UiMessage::ChatLogLinesDropped, u""},
    {"FindPlaceholder", UiMessage::FindPlaceholder, u""},
    {"FindPosition", UiMessage::FindPosition, u"%1%2"},
    {"FindNoMatches", UiMessage::FindNoMatches, u""},
    {"FindOlderTip", UiMessage::FindOlderTip, u""},
    {"FindNewerTip", UiMessage::FindNewerTip, u""},
    {"FindCloseTip", UiMessage::FindCloseTip, u""},
    {"NotificationsCaption", UiMessage::NotificationsCaption, u""},
    {"NotificationsToolTip", UiMessage::NotificationsToolTip, u""},
    {"NotificationInChannel", UiMessage::NotificationInChannel, u"%1%2"},
    {"NotificationPrivate", UiMessage::NotificationPrivate, u"%1"},
    {"NotificationShow", UiMessage::NotificationShow, u""},
    {"SearchTitle", UiMessage::SearchTitle, u""},
    {"SearchPlaceholder", UiMessage::SearchPlaceholder, u""},
    {"SearchWindowColumn", UiMessage::SearchWindowColumn, u""},
    {"SearchTimeColumn", UiMessage::SearchTimeColumn, u""},
    {"SearchLineColumn", UiMessage::SearchLineColumn, u""},
    {"SearchHits", UiMessage::SearchHits, u"%1"},
    {"SearchOneHit", UiMessage::SearchOneHit, u""},
    {"SearchNoHits", UiMessage::SearchNoHits, u""},
    {"SearchHitsCapped", UiMessage::SearchHitsCapped, u"%1"},
    {"SearchSessionGone", UiMessage::SearchSessionGone, u""},
    {"SearchWindowGone", UiMessage::SearchWindowGone, u""},
    {"SearchLineGone", UiMessage::SearchLineGone, u""},
    {"HighlightWordsCaption", UiMessage::HighlightWordsCaption, u""},
    {"HighlightWordsTip", UiMessage::HighlightWordsTip, u""},
    {"SaslServerNotVerified", UiMessage::SaslServerNotVerified, u""},
    {"CapExchangeTimedOut", UiMessage::CapExchangeTimedOut, u"%1"},
    {"StsUpgrading", UiMessage::StsUpgrading, u"%1"},
    {"StsPolicyApplies", UiMessage::StsPolicyApplies, u"%1"},
    {"ProxyUnreachable", UiMessage::ProxyUnreachable, u"%1"},
    {"ProxyLoginRefused", UiMessage::ProxyLoginRefused, u"%1%2"},
    {"ProxyTargetRefused", UiMessage::ProxyTargetRefused, u"%1%2"},
    {"ProxyTimedOut", UiMessage::ProxyTimedOut, u"%1%2"},
    {"ProxyBadAnswer", UiMessage::ProxyBadAnswer, u"%1%2"},
    {"ProxyNotUsable", UiMessage::ProxyNotUsable, u"%1%2"},
    {"OpenLinkCaption", UiMessage::OpenLinkCaption, u""},
    {"CopyLinkCaption", UiMessage::CopyLinkCaption, u""},
    {"JoinChannelCaption", UiMessage::JoinChannelCaption, u""},
    {"UnsavedServerTitle", UiMessage::UnsavedServerTitle, u""},
    {"UnsavedServerText", UiMessage::UnsavedServerText, u"%1"},
    {"DiscardCaption", UiMessage::DiscardCaption, u""},
    {"JoinFavoritesCaption", UiMessage::JoinFavoritesCaption, u""},
    {"ServerNickCaption", UiMessage::ServerNickCaption, u""},
    {"ServerNickPlaceholder", UiMessage::ServerNickPlaceholder, u""},
    {"ConnectAtStartCaption", UiMessage::ConnectAtStartCaption, u""},
    {"ChannelListChannelColumn", UiMessage::ChannelListChannelColumn, u""},
    {"ChannelListUsersColumn", UiMessage::ChannelListUsersColumn, u""},
    {"ChannelListTopicColumn", UiMessage::ChannelListTopicColumn, u""},
    {"ChannelListFilterPlaceholder", UiMessage::ChannelListFilterPlaceholder, u""},
    {"ChannelListMinimumUsers", UiMessage::ChannelListMinimumUsers, u""},
    {"ChannelListCount", UiMessage::ChannelListCount, u"%1%2"},
    {"FileOfferMalformed", UiMessage::FileOfferMalformed, u"%1"},
    {"FileOffersFromSenderDropped", UiMessage::FileOffersFromSenderDropped, u"%1%2"},
    {"FileOffersDropped", UiMessage::FileOffersDropped, u"%1"},
    {"FileClearEnded", UiMessage::FileClearEnded, u""},
    {"FileAddressLoopback", UiMessage::FileAddressLoopback, u""},
    {"FileAddressPrivate", UiMessage::FileAddressPrivate, u""},
    {"FileAddressLinkLocal", UiMessage::FileAddressLinkLocal, u""},
    {"FileAddressShared", UiMessage::FileAddressShared, u""},
    {"FileAddressReserved", UiMessage::FileAddressReserved, u""},
    {"FileLocalOfferQuestion", UiMessage::FileLocalOfferQuestion, u"%1%2%3%4"},
    {"FileSaveNeverReplaces", UiMessage::FileSaveNeverReplaces, u""},
    {"FileEndNoConnection", UiMessage::FileEndNoConnection, u"%1%2%3"},
    {"FileEndNoFile", UiMessage::FileEndNoFile, u"%1%2%3%4"},
    {"FileEndClosedEarly", UiMessage::FileEndClosedEarly, u"%1%2%3%4%5"},
    {"FileEndNothingArrived", UiMessage::FileEndNothingArrived, u"%1%2%3%4%5"},
    {"FileEndWriteFailed", UiMessage::FileEndWriteFailed, u"%1%2%3%4%5"},
    {"FileEndMoreThanAnnounced", UiMessage::FileEndMoreThanAnnounced, u"%1%2%3%4%5"},
    {"FileSaveNameCaption", UiMessage::FileSaveNameCaption, u""},
    {"ReceivedLineCut", UiMessage::ReceivedLineCut, u""},
    {"HistoryLeftOut", UiMessage::HistoryLeftOut, u"%1"},
    {"NickCut", UiMessage::NickCut, u"%1%2"},
    {"PortReset", UiMessage::PortReset, u"%1%2%3"},
    {"ScrollbackLinesCaption", UiMessage::ScrollbackLinesCaption, u""},
    {"ScrollbackKeepAll", UiMessage::ScrollbackKeepAll, u""},
    {"SearchLineDropped", UiMessage::SearchLineDropped, u""},
    {"CommandUsage", UiMessage::CommandUsage, u"%1"},
    {"CommandNeedsChannel", UiMessage::CommandNeedsChannel, u"%1"},
    {"HelpCommands", UiMessage::HelpCommands, u""},
    {"HelpScripts", UiMessage::HelpScripts, u""},
    {"HelpScriptLine", UiMessage::HelpScriptLine, u"%1"},
    {"HelpUnknown", UiMessage::HelpUnknown, u"%1"},
    {"NamesHeader", UiMessage::NamesHeader, u"%1%2"},
    {"IgnoreAdded", UiMessage::IgnoreAdded, u"%1%2"},
    {"IgnoreRemoved", UiMessage::IgnoreRemoved, u"%1"},
    {"IgnoreNotListed", UiMessage::IgnoreNotListed, u"%1"},
    {"IgnoreListEmpty", UiMessage::IgnoreListEmpty, u""},
    {"IgnoreListHeading", UiMessage::IgnoreListHeading, u""},
    {"IgnoreListCaption", UiMessage::IgnoreListCaption, u""},
    {"IgnoreListTip", UiMessage::IgnoreListTip, u""},
    {"PasteConfirm", UiMessage::PasteConfirm, u"%1%2"},
    {"PasteLinesCaption", UiMessage::PasteLinesCaption, u""},
    {"QuitReasonCaption", UiMessage::QuitReasonCaption, u""},
    {"CloseConnectedSession", UiMessage::CloseConnectedSession, u"%1"},
    {"QuitWithSessions", UiMessage::QuitWithSessions, u"%1"},
    {"DoNotAskAgain", UiMessage::DoNotAskAgain, u""},
    {"ColourForeground", UiMessage::ColourForeground, u""},
    {"ColourBackground", UiMessage::ColourBackground, u""},
    {"AiRequestTimedOut", UiMessage::AiRequestTimedOut, u"%1%2"},
    {"AiReplyTooLarge", UiMessage::AiReplyTooLarge, u"%1%2"},
    {"AiReplyCutOff", UiMessage::AiReplyCutOff, u"%1"},
    {"AiReplyNotJson", UiMessage::AiReplyNotJson, u"%1"},
    {"AiReplyNotUtf8", UiMessage::AiReplyNotUtf8, u"%1"},
    {"AiReplyWithoutAnswer", UiMessage::AiReplyWithoutAnswer, u"%1"},
    {"AiRequestTimeoutCaption", UiMessage::AiRequestTimeoutCaption, u""},
    {"AiAddressHasUserInfo", UiMessage::AiAddressHasUserInfo, u"%1"},
    {"AiAddressHasSecret", UiMessage::AiAddressHasSecret, u"%1%2"},
    {"AiFieldHasControl", UiMessage::AiFieldHasControl, u"%1"},
    {"ProxyCaption", UiMessage::ProxyCaption, u""},
    {"ProxyGlobalChoice", UiMessage::ProxyGlobalChoice, u""},
    {"ProxyNoneChoice", UiMessage::ProxyNoneChoice, u""},
    {"ProxySocks5Choice", UiMessage::ProxySocks5Choice, u""},
    {"ProxyHttpChoice", UiMessage::ProxyHttpChoice, u""},
    {"ProxyAddressCaption", UiMessage::ProxyAddressCaption, u""},
    {"ProxyUserCaption", UiMessage::ProxyUserCaption, u""},
    {"ProxyPasswordCaption", UiMessage::ProxyPasswordCaption, u""},
    {"PublicKeyCaption", UiMessage::PublicKeyCaption, u""},
    {"ScriptLinesDropped", UiMessage::ScriptLinesDropped, u"%1"},
    {"AnswerLinesDropped", UiMessage::AnswerLinesDropped, u"%1"},
    {"ScriptTimedOut", UiMessage::ScriptTimedOut, u"%1"},
    {"ScriptOutOfMemory", UiMessage::ScriptOutOfMemory, u"%1"},
    {"ScriptErrorLine", UiMessage::ScriptErrorLine, u"%1"},
    {"ScriptMessageLine", UiMessage::ScriptMessageLine, u"%1%2"},
    {"StopScripts", UiMessage::StopScripts, u""},
    {"ScriptRunning", UiMessage::ScriptRunning, u""},
    {"ScriptsStopped", UiMessage::ScriptsStopped, u"%1"},
    {"KeyringRefused", UiMessage::KeyringRefused, u"%1"},
    {"KeyringInUse", UiMessage::KeyringInUse, u""},
    {"KeyringMissing", UiMessage::KeyringMissing, u""},
    {"KeyringUnusable", UiMessage::KeyringUnusable, u""},
    {"KeyringServerLabel", UiMessage::KeyringServerLabel, u"%1"},
    {"KeyringSaslLabel", UiMessage::KeyringSaslLabel, u"%1"},
    {"KeyringAiLabel", UiMessage::KeyringAiLabel, u"%1"},
    {"KeyringProxyLabel", UiMessage::KeyringProxyLabel, u"%1"},
    {"PartLine", UiMessage::PartLine, u"%1%2%3"},
    {"PartLineReason", UiMessage::PartLineReason, u"%1%2%3%4"},
    {"QuitLine", UiMessage::QuitLine, u"%1%2"},
    {"QuitLineReason", UiMessage::QuitLineReason, u"%1%2%3"},
    {"TopicChangedBy", UiMessage::TopicChangedBy, u"%1%2"},
    {"TopicIs", UiMessage::TopicIs, u"%1"},
    {"TopicSetBy", UiMessage::TopicSetBy, u"%1%2"},
    {"ChannelUsers", UiMessage::ChannelUsers, u"%1%2"},
    {"CtcpReceived", UiMessage::CtcpReceived, u"%1%2"},
    {"InviteReceived", UiMessage::InviteReceived, u"%1%2"},
    {"DisconnectedReason", UiMessage::DisconnectedReason, u"%1"},
    {"ConnectionClosed", UiMessage::ConnectionClosed, u""},
    {"Rejoined", UiMessage::Rejoined, u"%1"},
    {"KickedFrom", UiMessage::KickedFrom, u"%1%2%3"},
    {"NotDelivered", UiMessage::NotDelivered, u"%1"},
    {"NoSuchNick", UiMessage::NoSuchNick, u"%1"},
    {"NoSuchChannel", UiMessage::NoSuchChannel, u"%1"},
    {"TooManyChannels", UiMessage::TooManyChannels, u"%1"},
    {"NotOnChannel", UiMessage::NotOnChannel, u"%1"},
    {"NeedMoreParams", UiMessage::NeedMoreParams, u"%1"},
    {"ChannelFull", UiMessage::ChannelFull, u"%1"},
    {"InviteOnly", UiMessage::InviteOnly, u"%1"},
    {"BannedFromChannel", UiMessage::BannedFromChannel, u"%1"},
    {"WrongChannelKey", UiMessage::WrongChannelKey, u"%1"},
    {"NeedRegisteredNick", UiMessage::NeedRegisteredNick, u"%1"},
    {"ListFull", UiMessage::ListFull, u"%1%2"},
    {"NotChannelOperator", UiMessage::NotChannelOperator, u"%1"},
    {"UnknownCommand", UiMessage::UnknownCommand, u"%1"},
    {"NickNotValid", UiMessage::NickNotValid, u"%1"},
    {"NickCollision", UiMessage::NickCollision, u"%1"},
    {"NickInUseTrying", UiMessage::NickInUseTrying, u"%1%2"},
    {"UserIsAway", UiMessage::UserIsAway, u"%1%2"},
    {"NoLongerAway", UiMessage::NoLongerAway, u""},
    {"NowAway", UiMessage::NowAway, u""},
    {"Inviting", UiMessage::Inviting, u"%1%2"},
    {"ChannelModes", UiMessage::ChannelModes, u"%1%2"},
    {"ChannelCreated", UiMessage::ChannelCreated, u"%1%2"},
    {"WhoisUser", UiMessage::WhoisUser, u"%1%2%3%4"},
    {"WhoisServer", UiMessage::WhoisServer, u"%1%2%3"},
    {"WhoisOperator", UiMessage::WhoisOperator, u"%1"},
    {"WhoisIdle", UiMessage::WhoisIdle, u"%1%2%3"},
    {"WhoisChannels", UiMessage::WhoisChannels, u"%1%2"},
    {"WhoisAccount", UiMessage::WhoisAccount, u"%1%2"},
    {"WhoisHost", UiMessage::WhoisHost, u"%1%2"},
    {"WhoisSecure", UiMessage::WhoisSecure, u"%1"},
    {"WhoisFingerprint", UiMessage::WhoisFingerprint, u"%1%2"},
    {"WhoisEnd", UiMessage::WhoisEnd, u"%1"},
    {"DurationDays", UiMessage::DurationDays, u"%1%2%3%4"},
    {"DurationHours", UiMessage::DurationHours, u"%1%2%3"},
    {"ShowRawLinesCaption", UiMessage::ShowRawLinesCaption, u""},
    {"ConnectRefused", UiMessage::ConnectRefused, u"%1"},
    {"ConnectNoSuchHost", UiMessage::ConnectNoSuchHost, u"%1"},
    {"ConnectTimedOut", UiMessage::ConnectTimedOut, u"%1"},
    {"ConnectUnreachable", UiMessage::ConnectUnreachable, u"%1"},
    {"ConnectFailed", UiMessage::ConnectFailed, u"%1%2"},
    {"TlsRefused", UiMessage::TlsRefused, u"%1%2"},
    {"TlsExpired", UiMessage::TlsExpired, u""},
    {"TlsNotYetValid", UiMessage::TlsNotYetValid, u""},
    {"TlsWrongHost", UiMessage::TlsWrongHost, u""},
    {"TlsUnknownIssuer", UiMessage::TlsUnknownIssuer, u""},
    {"TlsSelfSigned", UiMessage::TlsSelfSigned, u""},
    {"TlsRevokedReason", UiMessage::TlsRevokedReason, u""},
    {"TlsCertificateDetails", UiMessage::TlsCertificateDetails, u"%1%2%3"},
    {"SecondNickCaption", UiMessage::SecondNickCaption, u""},
    {"ThirdNickCaption", UiMessage::ThirdNickCaption, u""},
    {"FirstNickTitle", UiMessage::FirstNickTitle, u""},
    {"FirstNickPrompt", UiMessage::FirstNickPrompt, u"%1"},
    {"FileOfferPassive", UiMessage::FileOfferPassive, u"%1%2"},
    {"NotificationFileOffer", UiMessage::NotificationFileOffer, u"%1%2%3"},
    {"FileOfferInvalid", UiMessage::FileOfferInvalid, u"%1"},
    {"FileResumeQuestion", UiMessage::FileResumeQuestion, u"%1%2%3%4"},
    {"FileResumeButton", UiMessage::FileResumeButton, u""},
    {"FileOverwriteButton", UiMessage::FileOverwriteButton, u""},
    {"FileRenameButton", UiMessage::FileRenameButton, u""},
    {"FileEndResumeNotAccepted", UiMessage::FileEndResumeNotAccepted, u"%1%2%3%4"},
    {"FileEndResumeRefused", UiMessage::FileEndResumeRefused, u"%1%2%3"},
    {"FileResumeNotSent", UiMessage::FileResumeNotSent, u"%1"},
    {"TabCloseNamed", UiMessage::TabCloseNamed, u"%1"},
    {"TabCloseAction", UiMessage::TabCloseAction, u""},
    {"WindowTabsName", UiMessage::WindowTabsName, u""},
    {"NavigationListName", UiMessage::NavigationListName, u""},
    {"NamesListName", UiMessage::NamesListName, u""},
    {"InputLineName", UiMessage::InputLineName, u""},
    {"LanguageCaption", UiMessage::LanguageCaption, u""},
    {"SystemDefaultLanguage", UiMessage::SystemDefaultLanguage, u"%1"},
    {"DefaultKickReason", UiMessage::DefaultKickReason, u""},
    {"MoreButtons", UiMessage::MoreButtons, u""},
    {"TlsPinMismatch", UiMessage::TlsPinMismatch, u"%1"},
    {"TrustCertificateCaption", UiMessage::TrustCertificateCaption, u""},
    {"TrustedCertificateCaption", UiMessage::TrustedCertificateCaption, u""},
    {"SpellNoSuggestions", UiMessage::SpellNoSuggestions, u""},
    {"SpellAddToDictionary", UiMessage::SpellAddToDictionary, u""},
    {"SpellCheckCaption", UiMessage::SpellCheckCaption, u""},
    {"SpellDictionariesCaption", UiMessage::SpellDictionariesCaption, u""},
    {"SpellNoDictionaries", UiMessage::SpellNoDictionaries, u""},
    {"TrayShow", UiMessage::TrayShow, u""},
    {"TrayHide", UiMessage::TrayHide, u""},
    {"TrayAway", UiMessage::TrayAway, u""},
    {"TrayQuit", UiMessage::TrayQuit, u""},
    {"TrayUnread", UiMessage::TrayUnread, u""},
    {"TrayMention", UiMessage::TrayMention, u""},
    {"CloseToTrayCaption", UiMessage::CloseToTrayCaption, u""},
    {"AutoAwayCaption", UiMessage::AutoAwayCaption, u""},
    {"AutoAwayReason", UiMessage::AutoAwayReason, u""},
    {"AwayNote", UiMessage::AwayNote, u""},
    {"AiNickLooping", UiMessage::AiNickLooping, u"%1"},
    {"AiNickOverRate", UiMessage::AiNickOverRate, u"%1%2"},
    {"AiBusyNotice", UiMessage::AiBusyNotice, u""},
    {"AiForgetConversation", UiMessage::AiForgetConversation, u""},
    {"AiConversationForgotten", UiMessage::AiConversationForgotten, u"%1"},
    {"AiConversationCaption", UiMessage::AiConversationCaption, u""},
    {"AiPerNickPerMinuteCaption", UiMessage::AiPerNickPerMinuteCaption, u""},
    {"AiAnswerPrefixCaption", UiMessage::AiAnswerPrefixCaption, u""},
    {"AiAnswerLinesCaption", UiMessage::AiAnswerLinesCaption, u""},
    {"AiLocalService", UiMessage::AiLocalService, u""},
    {"AiTestButton", UiMessage::AiTestButton, u""},
    {"AiAskingService", UiMessage::AiAskingService, u""},
    {"NickColoursCaption", UiMessage::NickColoursCaption, u""},
    {"QuietJoinsCaption", UiMessage::QuietJoinsCaption, u""},
    {"QuietJoinsShowAll", UiMessage::QuietJoinsShowAll, u""},
    {"QuietJoinsCondense", UiMessage::QuietJoinsCondense, u""},
    {"QuietJoinsSmart", UiMessage::QuietJoinsSmart, u""},
    {"QuietMinutesCaption", UiMessage::QuietMinutesCaption, u""},
    {"ChatFontCaption", UiMessage::ChatFontCaption, u""},
    {"ChatFontSystem", UiMessage::ChatFontSystem, u""},
    {"ChatFontMonospace", UiMessage::ChatFontMonospace, u""},
    {"CondensedJoined", UiMessage::CondensedJoined, u"%1"},
    {"CondensedLeft", UiMessage::CondensedLeft, u"%1"},
    {"CondensedIsNow", UiMessage::CondensedIsNow, u"%1%2"},
    {"ReadMarkerKeyTip", UiMessage::ReadMarkerKeyTip, u""},
    {"ChatLookCaption", UiMessage::ChatLookCaption, u""},
    {"StandardReplyFail", UiMessage::StandardReplyFail, u"%1%2%3"},
    {"StandardReplyWarn", UiMessage::StandardReplyWarn, u"%1%2%3"},
    {"StandardReplyNote", UiMessage::StandardReplyNote, u"%1%2%3"},
    {"ScriptKindAutomaticResolved", UiMessage::ScriptKindAutomaticResolved, u"%1"},
    {"NewScriptKindPrompt", UiMessage::NewScriptKindPrompt, u""},
    {"FileRecipient", UiMessage::FileRecipient, u"%1"},
    {"FileSending", UiMessage::FileSending, u""},
    {"FileEndNobodyCame", UiMessage::FileEndNobodyCame, u"%1%2%3"},
    {"FileSendStopped", UiMessage::FileSendStopped, u"%1%2%3%4"},
    {"FileSendNoFile", UiMessage::FileSendNoFile, u"%1%2%3%4"},
    {"SendFileMenu", UiMessage::SendFileMenu, u""},
    {"SendFileNotOffered", UiMessage::SendFileNotOffered, u"%1%2"},
    {"ChatViewName", UiMessage::ChatViewName, u""},
    {"TopicBarDescription", UiMessage::TopicBarDescription, u""},
    {"NamesAwayTip", UiMessage::NamesAwayTip, u"%1"},
    {"NamesAwayNoReasonTip", UiMessage::NamesAwayNoReasonTip, u""},
    {"TimeFormat24Hour", UiMessage::TimeFormat24Hour, u"%1"},
    {"TimeFormat12Hour", UiMessage::TimeFormat12Hour, u"%1"},
    {"TimeFormatRegional", UiMessage::TimeFormatRegional, u"%1"},
    {"JoinLine", UiMessage::JoinLine, u"%1%2"},
    {"NickChangeLine", UiMessage::NickChangeLine, u"%1%2"},
    {"KickLine", UiMessage::KickLine, u"%1%2%3%4"},
    {"KickLineNoReason", UiMessage::KickLineNoReason, u"%1%2%3"},
    {"KickedFromNoReason", UiMessage::KickedFromNoReason, u"%1%2"},
    {"ModeLine", UiMessage::ModeLine, u"%1%2%3"},
    {"ConnectingTo", UiMessage::ConnectingTo, u"%1"},
    {"FileResumePastEnd", UiMessage::FileResumePastEnd, u"%1%2%3%4"},
    {"FileResumeAnswerNotSent", UiMessage::FileResumeAnswerNotSent, u"%1%2"},
    {"FilePassiveNotAnswered", UiMessage::FilePassiveNotAnswered, u"%1"},
    {"FileNoListeningPort", UiMessage::FileNoListeningPort, u"%1"},
    {"FileAnyPort", UiMessage::FileAnyPort, u""},
    {"FilePassiveNobodyCame", UiMessage::FilePassiveNobodyCame, u"%1%2%3%4"},
    {"FilePassiveAddress", UiMessage::FilePassiveAddress, u"%1"},
    {"DccSettingsTitle", UiMessage::DccSettingsTitle, u""},
    {"DccPortsCaption", UiMessage::DccPortsCaption, u""},
    {"DccPortsHint", UiMessage::DccPortsHint, u""},
    {"DccAddressCaption", UiMessage::DccAddressCaption, u""},
    {"DccAddressHint", UiMessage::DccAddressHint, u""},
    {"DccPassiveCaption", UiMessage::DccPassiveCaption, u""},
    {"FileSpeed", UiMessage::FileSpeed, u"%1"},
    {"FileSecondsLeft", UiMessage::FileSecondsLeft, u"%1"},
    {"FileMinutesLeft", UiMessage::FileMinutesLeft, u"%1"},
    {"FileHoursLeft", UiMessage::FileHoursLeft, u"%1%2"},
    {"FileOpenButton", UiMessage::FileOpenButton, u""},
    {"FileShowInFolderButton", UiMessage::FileShowInFolderButton, u""},
    {"FileOpenFailed", UiMessage::FileOpenFailed, u"%1"},
    {"PowerShellNotFound", UiMessage::PowerShellNotFound, u""},
    {"ScriptFileNotWritten", UiMessage::ScriptFileNotWritten, u"%1%2"},
    {"ScriptOutputLeftOut", UiMessage::ScriptOutputLeftOut, u"%1"},
    {"ScriptChildNotStarted", UiMessage::ScriptChildNotStarted, u"%1%2"},
    {"ScriptEnabled", UiMessage::ScriptEnabled, u""},
    {"ScriptOffMark", UiMessage::ScriptOffMark, u"%1"},
    {"TestLinePlaceholder", UiMessage::TestLinePlaceholder, u""},
    {"TestLineNoTriggers", UiMessage::TestLineNoTriggers, u""},
    {"TestLineNoMatch", UiMessage::TestLineNoMatch, u""},
    {"TestLineMatches", UiMessage::TestLineMatches, u"%1%2"},
    {"ScriptsNotSaved", UiMessage::ScriptsNotSaved, u""},
    {"UnsavedScriptsTitle", UiMessage::UnsavedScriptsTitle, u""},
    {"UnsavedScriptsText", UiMessage::UnsavedScriptsText, u""},
    {"ScriptLogTitle", UiMessage::ScriptLogTitle, u""},
    {"OwnMessageRefused", UiMessage::OwnMessageRefused, u"%1%2"},
    {"OwnMessagesUnconfirmed", UiMessage::OwnMessagesUnconfirmed, u"%1"},
    {"NamesAccountTip", UiMessage::NamesAccountTip, u"%1"},
    {"NamesBotTip", UiMessage::NamesBotTip, u""},
    {"BotMarker", UiMessage::BotMarker, u""},
    {"NotifyOnline", UiMessage::NotifyOnline, u"%1"},
    {"NotifyOffline", UiMessage::NotifyOffline, u"%1"},
    {"NotifyUnsupported", UiMessage::NotifyUnsupported, u""},
    {"NotifyListCaption", UiMessage::NotifyListCaption, u""},
    {"NotifyListTip", UiMessage::NotifyListTip, u""},
    {"FullNameChanged", UiMessage::FullNameChanged, u"%1%2"},
    {"InviteSeen", UiMessage::InviteSeen, u"%1%2%3"},
    {"LinePendingSpoken", UiMessage::LinePendingSpoken, u""},
    {"LineRefusedSpoken", UiMessage::LineRefusedSpoken, u""},
    {"AiAnswerMarker", UiMessage::AiAnswerMarker, u""},
    {"AiStatusAsking", UiMessage::AiStatusAsking, u"%1"},
    {"AiStatusWriting", UiMessage::AiStatusWriting, u"%1"},
    {"AiToggleCount", UiMessage::AiToggleCount, u"%1%2%3"},
    {"AiToggleTip", UiMessage::AiToggleTip, u"%1%2"},
    {"AiStreamCaption", UiMessage::AiStreamCaption, u""},
    {"AiStreamEventTooLarge", UiMessage::AiStreamEventTooLarge, u"%1%2"},
    {"AiStreamEventNotJson", UiMessage::AiStreamEventNotJson, u"%1"},
    {"BouncerNetworksFull", UiMessage::BouncerNetworksFull, u"%1"},
    {"BouncerNetworkAdded", UiMessage::BouncerNetworkAdded, u"%1"},
    {"BouncerNetworkRemoved", UiMessage::BouncerNetworkRemoved, u"%1"},
    {"BouncerNetworksButton", UiMessage::BouncerNetworksButton, u""},
    {"BouncerNetworksTitle", UiMessage::BouncerNetworksTitle, u""},
    {"BouncerNetworkOpen", UiMessage::BouncerNetworkOpen, u""},
    {"BouncerNetworkRemove", UiMessage::BouncerNetworkRemove, u""},
    {"BouncerNetworkAdd", UiMessage::BouncerNetworkAdd, u""},
    {"BouncerNetworkNameHint", UiMessage::BouncerNetworkNameHint, u""},
    {"BouncerNetworkHostHint", UiMessage::BouncerNetworkHostHint, u""},
    {"BouncerNetworkRow", UiMessage::BouncerNetworkRow, u"%1%2%3"},
    {"BouncerStateConnected", UiMessage::BouncerStateConnected, u""},
    {"BouncerStateConnecting", UiMessage::BouncerStateConnecting, u""},
    {"BouncerStateDisconnected", UiMessage::BouncerStateDisconnected, u""},
    {"NotifyAddEntry", UiMessage::NotifyAddEntry, u""},
    {"NotifyRemoveEntry", UiMessage::NotifyRemoveEntry, u""},
    {"NotifyStateOffline", UiMessage::NotifyStateOffline, u"%1"},
    {"NotifyStateUnknown", UiMessage::NotifyStateUnknown, u"%1"},
    {"NotifyGroupSummary", UiMessage::NotifyGroupSummary, u"%1%2%3"},
    {"NotifyPanelDescription", UiMessage::NotifyPanelDescription, u""},
    {"AnswerLinesBehindEarlier", UiMessage::AnswerLinesBehindEarlier, u"%1%2"},
    {"ScriptIsOff", UiMessage::ScriptIsOff, u"%1"},
};

// The placeholders of a message, each once, ascending ("%2 of %1, %2" -> "%1%2").
std::u16string PlaceholdersOf(std::u16string_view message)
{
    std::u16string found;
    // Asks for each digit in turn and does not walk through the text. That alone makes the result
    // ascending and free of repeats, whatever order a translation needs. For "%3: %1 (%3)" the
    // digits 1 and 3 are found, giving "%1%3", and the gap at 2 stays visible. A percent sign
    // followed by something else is passed over.
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        // The braces make a string of two characters. With round brackets the percent sign would
        // be taken as a length, 37, and the result would be 37 copies of the digit.
        const std::u16string placeholder{u'%', digit};
        // The search needs just the two characters, so "%10" would be counted as "%1". Messages
        // are therefore limited to the nine single-digit placeholders.
        if (message.find(placeholder) != std::u16string_view::npos) found += placeholder;
    }
    return found;
}

TEST(UiMessageTables, TheCasesNameEveryMessage) {
    // Has to stop the test when the lengths differ, because the loop below runs to kUiMessageCount
    // and would read past a table that is too short. A message added without its row fails here.
    ASSERT_EQ(std::size(kMessageCases), static_cast<std::size_t>(kUiMessageCount));
    for (int index = 0; index < kUiMessageCount; ++index) {
        // Equal lengths alone would let one message appear twice and another be left out.
        // Comparing each enumerator's value with its position rules that out, and the printed name
        // shows the first row that is out of place.
        EXPECT_EQ(static_cast<int>(kMessageCases[index].message), index) << kMessageCases[index].name;
    }
}

// Every message exists in every language, translated, with the placeholders of the English text,
// so no language drops a path or a number the user needs to see. The product name stays as it
// is, and no translation carries a formatting code: the engine adds colours around a notice.
TEST(UiMessageTables, EveryLanguageHasEveryMessageWithItsPlaceholders) {
    // The English table is fetched once as the reference for the product name and for the check
    // that a text was translated. The placeholders are measured against the rows above and not
    // against this table.
    const auto english = UiMessageTable(kEnglishLanguage);
    for (const MessageCase& c : kMessageCases) {
        // The two traces nest, so a failure names the message and, inside the inner loop, the
        // language number as well.
        SCOPED_TRACE(c.name);
        const auto original = english[static_cast<std::size_t>(c.message)];
        // Checks the English text against the row before the translations are looked at. If this
        // fails along with the nine checks below, the row is the likelier place to look; if one
        // language fails alone, its text is.
        EXPECT_EQ(PlaceholdersOf(original), c.placeholders);
        for (const UiLanguage& language : UiLanguages()) {
            SCOPED_TRACE(language.number);
            // Message tables are indexed by the enumerator's value, so a translation out of order
            // would be read under the wrong name. Differing placeholders then give it away, for
            // instance when a text with %1%2 sits where %1 is expected.
            const auto message = UiMessageTable(language.number)[static_cast<std::size_t>(c.message)];
            EXPECT_FALSE(message.empty());
            // The order inside the sentence is left free, since PlaceholdersOf sorts by digit. A
            // translation may put %2 before %1 to suit its grammar, but dropping one or adding a
            // third fails.
            EXPECT_EQ(PlaceholdersOf(message), c.placeholders);
            // Both sides are yes-or-no answers: the name must occur in the translation exactly
            // when it occurs in the English text. Where it stands and how often does not matter.
            EXPECT_EQ(message.find(u"Parlix") == std::u16string_view::npos,
                      original.find(u"Parlix") == std::u16string_view::npos);
            // Refuses units below the space, U+0020, except the line feed that messages such as
            // LogNotSaved use between their parts. That covers the IRC codes for bold, U+0002, and
            // colour, U+0003, and also tabs and carriage returns.
            EXPECT_FALSE(std::ranges::any_of(message, [](char16_t unit) { return unit < u' ' && unit != u'\n'; }));
            // Sizes ("%1 bytes", "%1 MB") and speeds ("%1/s") are written the same in several languages.
            const bool sizeText = (c.message >= UiMessage::FileSizeBytes && c.message <= UiMessage::FileSizeGigabytes) ||
                                  c.message == UiMessage::FileSpeed;
            // English would equal itself, and size texts may be the same in several languages. The
            // size test takes a range of enumerators, so the four size messages have to stay next
            // to each other in UiMessage, and one placed among them would be excused too.
            if (language.number != kEnglishLanguage && !sizeText) {
                // Stricter than the check of the string tables, where half may match: here a
                // single text left in English fails.
                EXPECT_NE(message, original);
            }
        }
    }
}

TEST_F(UiStringsTest, MessagesSpeakTheChosenLanguageAndFillInOnce) {
    // German shows that FormatUiMessage goes by the chosen language, since it is not told one in
    // the call.
    ChooseLanguage(u"7");
    // The path holds a %2 of its own. Values must go in during one pass over the message: filling
    // %1 and then searching the result for %2 would turn the path into /tmp/Permission denied.txt.
    EXPECT_EQ(FormatUiMessage(UiMessage::LogNotSaved, {u"/tmp/%2.txt", u"Permission denied"}),
              u"Das Protokoll konnte nicht gespeichert werden in:\n/tmp/%2.txt\nPermission denied");
    ChooseLanguage(u"9");
    // With one value for two placeholders the second stays in the text as %2. A caller that passes
    // too few values gets a visible mark and not an error or a gap.
    EXPECT_EQ(FormatUiMessage(UiMessage::LogNotSaved, {u"a"}), u"The log could not be saved to:\na\n%2");
}

TEST(UiStringTables, ListsTheNineLanguagesByNumberWithTheirOwnNames) {
    // These are the numbers that the lang setting stores and that a system language source answers
    // with. They have gaps, so they cannot serve as positions in the list. Changing one would make
    // a saved choice point to another language or to none.
    const std::vector<int> expected = {1, 4, 7, 8, 9, 10, 12, 25, 57};
    std::vector<int> numbers;
    for (const UiLanguage& language : UiLanguages()) {
        numbers.push_back(language.number);
        // The name is checked for being filled, since a language picker would otherwise show a
        // blank row.
        EXPECT_FALSE(language.name.empty());
    }
    EXPECT_EQ(numbers, expected);
    // German has number 7 but stands at position 2. The list is therefore searched by number and
    // not indexed with it.
    EXPECT_EQ(UiLanguages()[2].name, u"Deutsch");
    // 16 is not in the list, so its table must be the English one. Comparing the addresses shows
    // that it is the same table and not a second one with equal words.
    EXPECT_EQ(UiStringTable(16).data(), UiStringTable(kEnglishLanguage).data());
}

struct LookupCase {
    const char* name;
    // Optional and not a special number, so that a desktop without a source and a desktop with an
    // odd language stay two separate cases.
    std::optional<int> system;  // nullopt: no desktop language source installed
    // The raw text of the setting, not a number, so that rows can hold blanks, letters and signs
    // as a file might.
    std::u16string_view lang;
    // The number after falling back, so a lang of 16 expects 9 here.
    int language;
    std::u16string_view no;  // entry 2 in the expected language
};

// Taking UiStringsTest as a base gives each row its SetUp: an empty document and no source. Rows
// do not inherit the choice made by the row before.
class LanguageChoice : public UiStringsTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LanguageChoice, PicksTheTableAndCachesTheNumber) {
    const LookupCase& c = GetParam();
    // A row without a system language leaves the null source from SetUp in place. The source goes
    // in before ChooseLanguage, whose reset then makes the first lookup resolve with both the
    // source and lang settled.
    if (c.system) {
        UseSystemLanguage(*c.system);
    }
    ChooseLanguage(c.lang);
    // This first lookup is what resolves the language. The two checks after it should find the
    // cached number and agree with it.
    EXPECT_EQ(txt(2), c.no);
    // The word alone is not enough: entry 2 is No in both English and Spanish, and the number 9 or
    // 10 tells which table was picked.
    EXPECT_EQ(CurrentLanguage(), c.language);
    // A second index, read from the table of the expected language, shows that the lookup uses
    // that table as a whole and did not match by one word.
    EXPECT_EQ(txt(34), UiStringTable(c.language)[34]);
}

// The rows trace three ways to a language. A lang that reads as a number decides even when it has
// no table, so 16 on a German desktop gives English, 9, and not German, 7; the same holds for -1.
// A lang that is empty or has no number, such as ru, leaves the choice to the desktop. Where the
// desktop has no source or names a language without a table, English is used.
INSTANTIATE_TEST_SUITE_P(
    UiStrings, LanguageChoice,
    ::testing::Values(
        LookupCase{"GermanSystemEmptyLang", 7, u"", 7, u"Nein"},
        LookupCase{"EnglishLangOnGermanSystem", 7, u"9", 9, u"No"},
        LookupCase{"FrenchLangOnGermanSystem", 7, u"12", 12, u"Non"},
        LookupCase{"FrenchLangOnRussianSystem", 25, u"12", 12, u"Non"},
        LookupCase{"ItalianSystemGivesEnglish", 16, u"", 9, u"No"},
        LookupCase{"LangWithoutTableGivesEnglish", 7, u"16", 9, u"No"},
        LookupCase{"LangNotANumberFallsBackToSystem", 25, u"ru", 25, u"Нет"},
        LookupCase{"LangMinusOneGivesEnglish", 8, u"-1", 9, u"No"},
        LookupCase{"LangWithSpacesAroundNumber", 9, u" 57", 57, u"नहीं"},
        LookupCase{"NoSourceMeansEnglish", std::nullopt, u"", 9, u"No"},
        LookupCase{"ArabicLang", std::nullopt, u"1", 1, u"لا"},
        LookupCase{"ChineseSystem", 4, u"", 4, u"否"},
        LookupCase{"GreekLang", 9, u"8", 8, u"Όχι"},
        LookupCase{"SpanishSystem", 10, u"", 10, u"No"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

TEST_F(UiStringsTest, IndexesOutsideTheTableAreEmpty) {
    UseSystemLanguage(7);
    // 66 is the first index past the end and -1 the last before the start. The lowest int is
    // written as a subtraction because 2147483648 does not fit an int. Index 0 lies inside the
    // table, but its entry is empty, so callers cannot tell it from a bad index.
    for (const int index : {-1, 66, 1000, -2147483647 - 1, 0}) {
        EXPECT_EQ(txt(index), u"") << index;
    }
    // The last valid index must still give its text, so a bound set one too low would fail here.
    // The German words also show that the empty answers above came from a working table and not
    // from a lookup that finds nothing.
    EXPECT_EQ(txt(65), u"UPnP verwenden");
}

TEST_F(UiStringsTest, LanguageIsResolvedOncePerReset) {
    const auto source = UseSystemLanguage(7);
    // An empty lang forces the question to the desktop, which makes the resolution countable. With
    // a number in lang the source would not be asked and the count would prove nothing.
    ChooseLanguage(u"");
    EXPECT_EQ(txt(3), u"Ja");
    EXPECT_EQ(txt(4), u"OK");
    // Two lookups with different indexes led to one question, so it is the language that is cached
    // and not the single text.
    EXPECT_EQ(source->calls, 1);

    // A new choice reaches only the lookups after the reset.
    WriteRootText("lang", u"12");
    // WriteRootText is called directly here, without the reset that ChooseLanguage adds. The
    // setting already says French, yet the lookup stays German until the cache is dropped.
    EXPECT_EQ(txt(3), u"Ja");
    ResetLanguageCache();
    // The reset by itself translates nothing; this lookup resolves the language anew and finds the
    // 12 written above.
    EXPECT_EQ(txt(3), u"Oui");
    EXPECT_EQ(source->calls, 1) << "a parsed lang needs no desktop language";
}

// A desktop language that holds the first lookup inside its resolution until the test lets go.
class HeldLanguage : public SystemLanguageSource {
public:
    int PrimaryLanguage() override {
        // exchange sets the flag and returns its old value in one step, so one caller alone sees
        // false and is held. Later calls skip the block and answer at once. That matters because a
        // second set_value or get_future on the same promise would throw.
        if (!m_held.exchange(true)) {
            // Has to come before the wait. The test releases this thread after it has been told of
            // the arrival, so the other order would leave both sides waiting for each other.
            entered.set_value();
            m_release.get_future().wait();
        }
        // The same answer whether the call was held or not, so a result of French in the test
        // cannot have come from here.
        return 7;
    }
    // May be called once, since a promise takes one value. The value is kept if nobody waits yet,
    // so calling it before the wait begins does not lose the signal.
    void Release() { m_release.set_value(); }
    // Public so that the test can take its future and wait until the lookup is inside
    // PrimaryLanguage.
    std::promise<void> entered;

private:
    // Starts false, which makes the first call the one that is held.
    std::atomic<bool> m_held{false};
    std::promise<void> m_release;
};

TEST_F(UiStringsTest, ResetWhileAnotherThreadResolvesLeavesNoStaleLanguage) {
    const auto source = std::make_shared<HeldLanguage>();
    SetSystemLanguageSource(source);
    // With lang empty the reader has to ask the source, which is where it gets held. A number here
    // would let it finish without stopping, and the wait for its arrival would not end.
    ChooseLanguage(u"");
    // The future is taken before the reader starts, so everything the test needs for waiting is in
    // place when the signal comes.
    auto entered = source->entered.get_future();

    // The reader has found `lang` empty and is asking the desktop when the user picks French.
    std::u16string readerSaw;
    // The thread writes readerSaw by reference, and the test may read it only after join, which
    // orders that write before the read.
    std::thread reader([&] { readerSaw = txt(2); });
    // Makes the overlap certain. Without it the choice of French could come before the reader had
    // started, and the test would pass without two threads having met.
    entered.wait();
    // Both the write and the reset happen while the reader is still held. They must return without
    // waiting for that lookup to finish, because the release comes after them in this same thread;
    // a reset that waited would hang the test.
    ChooseLanguage(u"12");
    // Lets the reader go on with the answer 7, which by now belongs to a choice that has been
    // replaced. The lookup has to notice the reset and resolve again, this time with lang at 12.
    source->Release();
    reader.join();

    // Nein would mean that the held lookup used its outdated answer. Asking for the text in the
    // reader as well as the number afterwards covers both places where the old language could
    // show: the text already returned and the cache.
    EXPECT_EQ(readerSaw, u"Non");
    EXPECT_EQ(CurrentLanguage(), 12) << "the answer resolved before the reset was kept";
}

}  // namespace
}  // namespace parlix::settings
