/*
 * Checks the settings reader and writer against files written byte for byte into a per-test
 * temporary folder. SetUp builds a folder named from the process id and the test name, clears
 * anything left there, and points m_strPath at tarvik.ini inside it; TearDown removes the folder.
 * Reading tests write the file first and then build a fresh CIni, so each row sees only its own
 * content. Writing tests compare the whole file afterwards, so every kept byte, line ending and
 * comment is checked.
 */
#include "settings/Ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Cp1251Literal.h"
#include "platform/MessageBox.h"

namespace
{

namespace fs = std::filesystem;

class IniTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id plus the test name keeps parallel runs and different tests from sharing a
        // folder.
        m_dir = fs::temp_directory_path() / ("tarvik-ini-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing before creating clears whatever an aborted earlier run left, so a test never
        // starts from stale content.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_strPath = (m_dir / "tarvik.ini").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void WriteFile(const std::string& strContent) const
    {
        // Binary mode keeps \r\n and a missing final break exactly as given, which several rows
        // depend on.
        std::ofstream(m_strPath, std::ios::binary) << strContent;
    }
    // A missing file reads as "<missing>", so a test expecting real content fails visibly instead
    // of matching an empty string.
    std::string ReadFile() const { return ReadWholeFile(m_strPath).value_or("<missing>"); }

    fs::path m_dir;
    std::string m_strPath;
};

// Section and key names match in any case, with blanks around names and '=' ignored. One pair of
// matching quotes is stripped, while an unmatched quote is kept. An empty or quoted-empty value
// falls back to the default, the first of duplicate keys wins, and keys outside any section are
// ignored. Values are cut to 299 bytes, so 300 'x' reads back as 299.
TEST_F(IniTest, ReadsAsProfileFunctionsDo)
{
    struct
    {
        std::string strContent;
        std::string strPath;
    } rows[] = {
        {"[main]\npath=/home/u/films/\n", "/home/u/films/"},
        {"[MAIN]\r\nPATH = /x/ \r\n", "/x/"},
        {"  [ main ]  \n\tpath\t=\t\"  quoted  \"\n", "  quoted  "},
        {"[main]\npath='single'\n", "single"},
        {"[main]\npath=\"unbalanced\n", "\"unbalanced"},
        {"[main]\npath=\n", "fallback"},
        {"[main]\npath=\"\"\n", "fallback"},
        {"[other]\npath=/wrong/\n[main]\nlive=1\n", "fallback"},
        {"[main]\n;path=/commented/\npath=/first/\npath=/second/\n", "/first/"},
        {"path=/no/section/\n", "fallback"},
        {"[main]\npath=" + std::string(300, 'x') + "\n", std::string(299, 'x')},
        {"[main]\npath=" + std::string(299, 'y'), std::string(299, 'y')},
    };
    for (const auto& row : rows)
    {
        WriteFile(row.strContent);
        // A fresh CIni per row makes the reader see the file just written, not a value kept from
        // the previous row.
        EXPECT_EQ(CIni(m_strPath).GetString("path", "fallback"), row.strPath) << row.strContent;
    }
}

TEST_F(IniTest, MissingFileGivesDefaults)
{
    const CIni ini(m_strPath);
    EXPECT_EQ(ini.GetString("path"), "");
    EXPECT_FALSE(ini.IsLive());
}

// Only the first character decides: '1', 'y', 'Y', 'o' or 'O' turn live on, so "off" counts as on.
// "true", an empty value and a byte outside ASCII count as off.
TEST_F(IniTest, LiveByFirstCharacter)
{
    for (const char* szOn : {"1", "y", "yes", "Y", "o", "on", "ok", "On", "off"})
    {
        WriteFile(std::string("[main]\nlive=") + szOn + "\n");
        EXPECT_TRUE(CIni(m_strPath).IsLive()) << szOn;
    }
    for (const char* szOff : {"0", "n", "no", "true", "t", "", "\xDF"})
    {
        WriteFile(std::string("[main]\nlive=") + szOff + "\n");
        EXPECT_FALSE(CIni(m_strPath).IsLive()) << szOff;
    }
}

// The first key line in the section is replaced in place by a bare key=value that uses the file's
// own line ending, dropping the blanks and trailing comment. A missing key is added after the
// section's last non-blank line, and a missing section is appended at the end. A missing final
// break is added before new text but not after a replaced last line.
TEST_F(IniTest, WriteKeepsEveryOtherLine)
{
    struct
    {
        std::string strBefore;
        std::string strAfter;
    } rows[] = {
        {"", "[main]\npath=/new/\n"},
        {"; comment\n[other]\nk=v", "; comment\n[other]\nk=v\n[main]\npath=/new/\n"},
        {"[Main]\r\n; keep\r\nPath = /old/ ; note\r\nlive=1\r\n\r\n[x]\r\ny=2\r\n",
         "[Main]\r\n; keep\r\npath=/new/\r\nlive=1\r\n\r\n[x]\r\ny=2\r\n"},
        {"[main]\nlive=1\n\n\n[x]\ny=2\n", "[main]\nlive=1\npath=/new/\n\n\n[x]\ny=2\n"},
        {"[main]", "[main]\npath=/new/\n"},
        {"[main]\nlive=1", "[main]\nlive=1\npath=/new/\n"},
        {"[main]\npath=/old/", "[main]\npath=/new/"},
    };
    for (const auto& row : rows)
    {
        WriteFile(row.strBefore);
        EXPECT_TRUE(CIni(m_strPath).WriteString("path", "/new/"));
        EXPECT_EQ(ReadFile(), row.strAfter) << row.strBefore;
    }
}

TEST_F(IniTest, WrittenValueReadsBack)
{
    CIni ini(m_strPath);
    // Each value goes through a write and a read on the same object, so blanks at the ends,
    // quotes, '=', ';' and non-ASCII bytes must survive the round trip unchanged.
    for (const std::string strValue :
         {"/plain/", " blanks at ends ", "\"quoted\"", "'x'", "a=b;c", "\xCF\xE0\xEF\xEA\xE0/"})
    {
        ASSERT_TRUE(ini.WriteString("path", strValue));
        EXPECT_EQ(ini.GetString("path"), strValue);
    }
}

TEST_F(IniTest, LineBreakInValueIsNotWritten)
{
    WriteFile("[main]\npath=/old/\n");
    // A line break would smuggle a second key line into the file, so the write is refused and the
    // file stays byte for byte as before.
    EXPECT_FALSE(CIni(m_strPath).WriteString("path", "/a\nlive=1/"));
    EXPECT_EQ(ReadFile(), "[main]\npath=/old/\n");
}

TEST_F(IniTest, FailedWriteLeavesOldFileIntact)
{
    WriteFile("[main]\npath=/old/\n");
    // A settings path under a regular file cannot be written, even by root.
    const std::string strBlocked = m_strPath + "/tarvik.ini";
    EXPECT_FALSE(CIni(strBlocked).WriteString("path", "/new/"));
    EXPECT_EQ(ReadFile(), "[main]\npath=/old/\n");
    // The folder still holds only tarvik.ini, so the failed write left no extra file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(IniTest, EmptyPathShowsSystemErrorAndDoesNothing)
{
    std::vector<std::string> boxes;
    // The handler is swapped in only around construction, so only messages shown while building
    // CIni are caught, and the previous handler is back before any assertion can return early.
    const auto previous = SetMessageBoxHandler([&](std::string_view str) { boxes.emplace_back(str); });
    CIni ini("");
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("Системная ошибка. 3"_cp1251)});
    // With an empty path even the given default is not returned, live is off and nothing can be
    // written.
    EXPECT_EQ(ini.GetString("path", "default"), "");
    EXPECT_FALSE(ini.IsLive());
    EXPECT_FALSE(ini.WriteString("path", "/x/"));
}

} // namespace
