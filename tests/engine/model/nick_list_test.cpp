// NickList: its lookups, removals and renames agree with a scan of the list in order, duplicate
// nicks included, whatever sequence of changes made the list.
#include "engine/model/nick_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace parlix::engine {
namespace {

// One change: "+amy" appends amy ("+@amy" as operator), "-amy" removes the first amy,
// "amy>bob" renames the first amy, "sort" sorts in nick-list order, "clear" empties the list.
struct NickListCase {
    const char* name;
    std::vector<std::string> changes;
    std::string members;  // the list afterwards, e.g. "@amy bob"
};

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The first member with that nick, found by walking the list as the index must agree with.
const NICK* ScanFor(const NickList& list, std::u16string_view nick)
{
    for (const auto& member : list) {
        if (member->nick == nick) return member.get();
    }
    return nullptr;
}

void Apply(NickList& list, const std::string& change, std::vector<std::u16string>& seen)
{
    if (change == "sort") return list.StableSort(NickComesBefore);
    if (change == "clear") return list.clear();
    if (change[0] == '+') {
        auto member = std::make_shared<NICK>();
        member->op = change[1] == '@';
        member->nick = Wide(change.substr(member->op ? 2 : 1));
        seen.push_back(member->nick);
        return list.push_back(member);
    }
    const std::size_t arrow = change.find('>');
    if (arrow != std::string::npos) {
        const std::u16string from = Wide(change.substr(0, arrow));
        const std::u16string to = Wide(change.substr(arrow + 1));
        seen.push_back(to);
        const bool listed = ScanFor(list, from) != nullptr;
        EXPECT_EQ(list.Rename(from, to), listed) << change;
        return;
    }
    const std::u16string nick = Wide(change.substr(1));
    const bool listed = ScanFor(list, nick) != nullptr;
    EXPECT_EQ(list.Remove(nick), listed) << change;
}

std::string Members(const NickList& list)
{
    std::string text;
    for (const auto& member : list) {
        if (!text.empty()) text += ' ';
        text += member->op ? "@" : "";
        text += std::string(member->nick.begin(), member->nick.end());
    }
    return text;
}

class NickListTest : public testing::TestWithParam<NickListCase> {};

TEST_P(NickListTest, LookupsAgreeWithAScanAfterEveryChange)
{
    NickList list;
    std::vector<std::u16string> seen = {u"nobody", u""};
    for (const std::string& change : GetParam().changes) {
        Apply(list, change, seen);
        for (const std::u16string& nick : seen) {
            EXPECT_EQ(list.Find(nick), ScanFor(list, nick)) << "after " << change;
        }
    }
    EXPECT_EQ(Members(list), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NickListTest,
    testing::Values(
        NickListCase{"AppendAndRemove", {"+amy", "+bob", "+cy", "-bob", "-zed"}, "amy cy"},
        NickListCase{"RemoveFirstOfTwinsFindsTheSecond", {"+amy", "+bob", "+@amy", "-amy"}, "bob @amy"},
        NickListCase{"RemoveBothTwins", {"+amy", "+amy", "-amy", "-amy", "-amy"}, ""},
        NickListCase{"RenameKeepsPlace", {"+amy", "+bob", "+cy", "bob>bert"}, "amy bert cy"},
        NickListCase{"RenameOntoLaterNickMakesItFirst", {"+amy", "+bob", "amy>bob", "-bob"}, "bob"},
        NickListCase{"RenameOntoEarlierNickStaysSecond", {"+@bob", "+amy", "amy>bob", "-bob"}, "bob"},
        NickListCase{"RenameFirstTwinLeavesTheOther", {"+@amy", "+amy", "amy>ann", "-amy"}, "@ann"},
        NickListCase{"RenameToItself", {"+amy", "+amy", "amy>amy"}, "amy amy"},
        NickListCase{"RenameUnknownChangesNothing", {"+amy", "zed>zoe"}, "amy"},
        NickListCase{"SortMovesOperatorTwinFirst", {"+amy", "+bob", "+@amy", "sort", "-amy"}, "amy bob"},
        NickListCase{"SortWithoutTwins", {"+cy", "+@bob", "+amy", "sort"}, "@bob amy cy"},
        NickListCase{"EmptyNickIsAMemberLikeAnyOther", {"+", "+amy", "-"}, "amy"},
        NickListCase{"ClearForgetsEveryone", {"+amy", "+bob", "clear", "+bob"}, "bob"}),
    [](const testing::TestParamInfo<NickListCase>& info) { return info.param.name; });

TEST(NickListCaseMapping, LookupsFollowTheServersMappingAndItsChanges)
{
    NickList list;
    for (const char16_t* nick : {u"x[1]", u"Amy", u"dan^"}) {
        auto member = std::make_shared<NICK>();
        member->nick = nick;
        list.push_back(member);
    }
    // rfc1459 until told otherwise: letters, brackets and the caret fold.
    EXPECT_EQ(list.Find(u"X{1}"), list[0].get());
    EXPECT_EQ(list.Find(u"DAN~"), list[2].get());
    EXPECT_TRUE(list.Rename(u"AMY", u"amy"));  // a change of letter case renames in place
    EXPECT_EQ(list.Find(u"aMy"), list[1].get());
    EXPECT_EQ(list[1]->nick, u"amy");

    list.SetCaseMapping(CaseMapping::StrictRfc1459);
    EXPECT_EQ(list.Find(u"X{1}"), list[0].get());
    EXPECT_EQ(list.Find(u"DAN~"), nullptr);
    list.SetCaseMapping(CaseMapping::Ascii);
    EXPECT_EQ(list.Find(u"X{1}"), nullptr);
    EXPECT_EQ(list.Find(u"X[1]"), list[0].get());
    EXPECT_TRUE(list.Remove(u"AMY"));
    EXPECT_EQ(Members(list), "x[1] dan^");
}

}  // namespace
}  // namespace parlix::engine
