// Loading and saving whole files: byte-order marks, UTF-16, round trips, and safe replacement.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "xml/read_file.h"
#include "xml/text_conversion.h"
#include "xml/xml_document.h"
#include "xml_tree_dump.h"

namespace {

using parlix::test::DumpTree;
using parlix::test::TempDir;

// Runs XMLK::XML against real files, each test in its own temporary folder, and compares either
// the tree as DumpTree's text or the exact bytes on disk. Loading is checked across encodings and
// for paths that cannot be read; saving is checked for layout, permissions, links and failure.
// Some tests change the umask or the file size limit, which belong to the whole process, and
// restore them right after the save, so these tests must not share a process with others running
// at the same time.
const std::string kSample = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                            "<e a=\"Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93\">\r\n\t<s b=\"&lt;\"/>\r\n</e>\r\n";

std::string LittleEndianUtf16(const std::string& utf8) { return XMLK::Utf8ToUtf16LeBytes(utf8); }

// Swaps each byte pair, so 61 00 becomes 00 61. The byte-order mark is not added here; the caller
// puts it in front.
std::string BigEndianUtf16(const std::string& utf8)
{
    std::string bytes = LittleEndianUtf16(utf8);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

struct EncodingCase {
    const char* name;
    std::string fileBytes;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class LoadEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(LoadEncodingTest, GivesSameTreeAsPlainUtf8)
{
    TempDir dir;
    dir.Write("plain.xml", kSample);
    // The sample declares UTF-8 in every variant, so the UTF-16 cases also show that the
    // byte-order mark wins over the declaration.
    dir.Write("other.xml", GetParam().fileBytes);
    XMLK::XML plain;
    XMLK::XML other;
    ASSERT_EQ(plain.Load(dir.File("plain.xml")), 0);
    ASSERT_EQ(other.Load(dir.File("other.xml")), 0);
    EXPECT_EQ(DumpTree(other.root), DumpTree(plain.root));
    // Comparing the two trees alone would also pass if both loads went wrong in the same way, so
    // the expected tree is spelled out too.
    EXPECT_EQ(DumpTree(other.root), "e(a=Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93){s(b=<)}");
}

INSTANTIATE_TEST_SUITE_P(Xml, LoadEncodingTest,
                         ::testing::Values(EncodingCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF" + kSample},
                                           EncodingCase{"Utf16LittleEndian", "\xFF\xFE" + LittleEndianUtf16(kSample)},
                                           EncodingCase{"Utf16BigEndian", "\xFE\xFF" + BigEndianUtf16(kSample)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XmlDocument, MissingFileLeavesEmptyDefaultDocument)
{
    TempDir dir;
    XMLK::XML doc;
    // Filling the document first proves that Load resets it: otherwise the root r and version 2
    // would remain.
    ASSERT_EQ(doc.Parse(R"(<?xml version="2"?><r a="1"><s/></r>)"), 0);
    EXPECT_EQ(doc.Load(dir.File("missing.xml")), 0);
    EXPECT_EQ(DumpTree(doc.root), "e");
    EXPECT_EQ(doc.version.Value(), "1.0");
    EXPECT_EQ(doc.fileName, dir.File("missing.xml").string());
}

TEST(XmlDocument, FolderOrUnreadableFileLoadsAsEmptyDocument)
{
    TempDir dir;
    // A folder under the file's name exists but cannot be read as a file, which sets it apart from
    // the missing case.
    std::filesystem::create_directory(dir.File("settings.xml"));
    XMLK::XML doc;
    EXPECT_EQ(doc.Load(dir.File("settings.xml")), 0) << "reading a folder is no exception";
    EXPECT_EQ(DumpTree(doc.root), "e");

    EXPECT_EQ(XMLK::ReadWholeFile(dir.File("missing.xml")).status, XMLK::FileContents::Status::Missing);
    const XMLK::FileContents folder = XMLK::ReadWholeFile(dir.File("settings.xml"));
    EXPECT_EQ(folder.status, XMLK::FileContents::Status::Unreadable);
    EXPECT_EQ(folder.error, EISDIR);
    // The fifth byte is a NUL, so a reader that treats the contents as a C string would lose it.
    dir.Write("a.xml", std::string("<e/>\0", 5));
    const XMLK::FileContents file = XMLK::ReadWholeFile(dir.File("a.xml"));
    EXPECT_EQ(file.status, XMLK::FileContents::Status::Read);
    EXPECT_EQ(file.bytes, std::string("<e/>\0", 5));
}

TEST(XmlDocument, NewFileIsReadableByItsOwnerOnly)
{
    TempDir dir;
    // Under this umask an ordinary new file would get 0644, so the 0600 expected below must come
    // from Save itself.
    const mode_t previous = ::umask(022);
    XMLK::XML doc;
    const XMLK::XML_ERROR result = doc.Save(dir.File("new.xml"));
    ::umask(previous);
    // Checked only after the umask is back, because a failing ASSERT leaves the test at once.
    ASSERT_EQ(result, 0);
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("new.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(XmlDocument, SaveWritesByteOrderMarkAndLayout)
{
    TempDir dir;
    XMLK::XML doc;
    doc.root.AddChild("Servers")->AddChild("s")->AddVariable("Name", "x");
    ASSERT_EQ(doc.Save(dir.File("out.xml")), 0);
    EXPECT_EQ(dir.Read("out.xml"), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                                   "<e>\r\n\t<Servers>\r\n\t\t<s Name=\"x\"/>\r\n\t</Servers>\r\n</e>\r\n");
}

TEST(XmlDocument, SaveDeclaredUtf16WritesLittleEndian)
{
    TempDir dir;
    XMLK::XML doc;
    doc.encoding.SetValue("UTF-16");
    doc.root.AddVariable("a", "\xE2\x9C\x93");
    ASSERT_EQ(doc.Save(dir.File("out.xml")), 0);
    // Serialize() gives the text as UTF-8 without a mark; Save converts it and puts FF FE in
    // front.
    EXPECT_EQ(dir.Read("out.xml"), "\xFF\xFE" + LittleEndianUtf16(doc.Serialize()));
    XMLK::XML back;
    ASSERT_EQ(back.Load(dir.File("out.xml")), 0);
    EXPECT_EQ(DumpTree(back.root), "e(a=\xE2\x9C\x93)");
}

TEST(XmlDocument, RoundTripKeepsValuesAndPlaces)
{
    // These are values that escaping, entity decoding or trimming could alter. For example, "&lt;"
    // must come back as those four characters and not as "<".
    const char* const values[] = {"\"", "<", ">", "&", "&lt;", "&#38;", "a'b", "x=\"y\"/>", "  both  ", "\r"};
    TempDir dir;
    XMLK::XML doc;
    auto s = doc.root.AddChild("s");
    for (std::size_t i = 0; i < std::size(values); ++i) s->AddVariable("v" + std::to_string(i), values[i]);
    // Position 0 places text before the first child, and -1 places it after the last one.
    s->AddContent("before <&>", 0);
    s->AddChild("c");
    s->AddContent("after", -1);
    ASSERT_EQ(doc.Save(dir.File("a.xml")), 0);

    XMLK::XML back;
    ASSERT_EQ(back.Load(dir.File("a.xml")), 0);
    const auto& variables = back.root.Child(0)->Variables();
    ASSERT_EQ(variables.size(), std::size(values));
    for (std::size_t i = 0; i < variables.size(); ++i) EXPECT_EQ(variables[i]->Value(), values[i]) << i;
    // Text comes back with the line end and indentation of the tag that follows it.
    const auto& contents = back.root.Child(0)->Contents();
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0]->text, "before <&>\r\n\t\t");
    EXPECT_EQ(contents[0]->position, 0);
    EXPECT_EQ(contents[1]->text, "after\r\n\t");
    EXPECT_EQ(contents[1]->position, -1);

    // The indentation read back as part of the text must not be written a second time, or the file
    // would grow with every load and save.
    ASSERT_EQ(back.Save(dir.File("b.xml")), 0);
    EXPECT_EQ(dir.Read("b.xml"), dir.Read("a.xml"));
}

TEST(XmlDocument, SaveFailuresReturnMinusThreeAndKeepOldFile)
{
    TempDir dir;
    XMLK::XML unnamed;
    // The document was never given a file name, so Save() has nowhere to write.
    EXPECT_EQ(unnamed.Save(), XMLK::kXmlAssignOrWrite);
    EXPECT_EQ(unnamed.Save(dir.File("no-such-folder") / "x.xml"), XMLK::kXmlAssignOrWrite);

    dir.Write("settings.xml", "old contents");
    XMLK::XML doc;
    // 2000 children with 100-character values make more than 200000 bytes, far above the 4096
    // allowed below.
    for (int i = 0; i < 2000; ++i) doc.root.AddChild("s")->AddVariable("Name", std::string(100, 'x'));
    // The file size limit makes the write fail half-way through, as a full disk would.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered; lowering the hard one could not be undone without
    // privileges.
    small.rlim_cur = 4096;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG. The signal's default action
    // would end the test process.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const XMLK::XML_ERROR result = doc.Save(dir.File("settings.xml"));
    // Restored before the checks, since the limit would also apply to anything else the process
    // writes to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, XMLK::kXmlAssignOrWrite);
    EXPECT_EQ(dir.Read("settings.xml"), "old contents");
    // The one entry allowed is settings.xml itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "temporary file left";
}

TEST(XmlDocument, SaveKeepsPermissionsAndFollowsLinks)
{
    TempDir dir;
    dir.Write("real.xml", "old");
    std::filesystem::permissions(dir.File("real.xml"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
    // The relative target is resolved from the link's own folder, so the working directory does
    // not matter.
    std::filesystem::create_symlink("real.xml", dir.File("link.xml"));
    XMLK::XML doc;
    ASSERT_EQ(doc.Save(dir.File("link.xml")), 0);
    // Renaming a new file onto the link's path would replace the link and leave real.xml with its
    // old contents.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.xml")));
    EXPECT_EQ(dir.Read("real.xml"), "\xEF\xBB\xBF" + doc.Serialize());
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("real.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
