// FilesListTest: starts and leaves every test with an empty process-wide files list.
#pragma once

#include <gtest/gtest.h>

#include "dcc/files_list.h"
#include "dcc/transfers.h"

namespace parlix::dcc::test {

class FilesListTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear()
    {
        SetListChanged({});
        for (const auto& record : Records()) Cancel(record->Identity());
    }

    static engine::NICK Nick(std::u16string nick)
    {
        engine::NICK sender;
        sender.nick = std::move(nick);
        return sender;
    }
};

}  // namespace parlix::dcc::test
