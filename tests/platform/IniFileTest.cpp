/*
 * Checks reading and writing of ini files through real files in a temporary folder, mostly by
 * comparing whole files byte for byte. The reading tests share one text full of odd lines and look
 * up its keys with defaults that tell a refused value from a read one. The writing tests start
 * from known bytes, make a few edits and expect every other line, its line end and the encoding of
 * the file to stay. Refused writes must throw IniWriteError and leave the disk as it was.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/Codepage.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "FileOpenCounter.h"
#include "TempFolder.h"

namespace {

// The literals here are UTF-8, while files without a mark are written in Windows-1251, so both
// input bytes and expected bytes pass through this.
std::string Cp1251(const std::string& utf8) { return Utf8ToCp1251(utf8).value(); }

// The tests rely on the order and number of these lines, so a key added to [Numbers] also changes
// the counts and indexes in SectionsAndKeysInFileOrder.
const char* const kReadFile =
    "top=before any section\r\n"
    "[Numbers]\r\n"
    "dec=42\r\n"
    "neg=-17\r\n"
    "hex=0x1F\r\n"
    "dollar=$ff\r\n"
    "allbits=$FFFFFFFF\r\n"
    "big=2147483648\r\n"
    "min=-2147483648\r\n"
    "bad=12abc\r\n"
    "empty=\r\n"
    "spaced =   7   \r\n"
    "\tTabbed\t=\tx y\t\r\n"
    "comma=1,5\r\n"
    "point=-2.25\r\n"
    "exp=1,5E-7\r\n"
    "two=1,2,3\r\n"
    "nan=NAN\r\n"
    "inf=INF\r\n"
    "zero=0\r\n"
    "eq=a=b\r\n"
    "quoted=\"  padded \"\r\n"
    "single='1'\r\n"
    "unmatched=\"x'\r\n"
    "signs=+-1\r\n"
    "dup=first\r\n"
    "dup=second\r\n"
    ";commented=1\r\n"
    "no equals sign here\r\n"
    "[ Спец ] trailing text\r\n"
    "Ключ=значение\r\n"
    "[numbers]\r\n"
    "late=1\r\n";

}  // namespace

TEST(IniFileRead, ValuesAndDefaults)
{
    TempFolder dir;
    WriteBytes(dir / "r.ini", Cp1251(kReadFile));
    const IniFile ini(dir / "r.ini");

    struct IntCase {
        const char* key;
        int expected;
    };
    // The default -99 shows that a text was refused. 2147483648 is one above the largest int and
    // is refused, while $FFFFFFFF is taken as a bit pattern and gives -1. The quotes around '1'
    // are removed before the number is read. For dup the first line counts, and its text is not a
    // number.
    const IntCase ints[] = {
        {"dec", 42},  {"neg", -17},     {"hex", 31},   {"dollar", 255}, {"allbits", -1},
        {"big", -99}, {"min", INT32_MIN}, {"bad", -99}, {"empty", -99},  {"spaced", 7},
        {"comma", -99}, {"missing", -99}, {"DEC", 42}, {"dup", -99},    {"zero", 0},
        {"single", 1},  {"signs", -99},
    };
    for (const IntCase& c : ints) EXPECT_EQ(ini.ReadInteger("Numbers", c.key, -99), c.expected) << c.key;

    struct FloatCase {
        const char* key;
        double expected;
    };
    // Both 1,5 and -2.25 are read, so comma and point are equally good in a file. A second comma,
    // NAN and INF give the default, which keeps values that are not finite numbers from the
    // caller.
    const FloatCase floats[] = {
        {"comma", 1.5}, {"point", -2.25}, {"exp", 1.5e-7}, {"dec", 42},   {"two", 9.5},
        {"nan", 9.5},   {"inf", 9.5},     {"bad", 9.5},    {"empty", 9.5}, {"missing", 9.5},
        {"signs", 9.5}, {"single", 1},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(ini.ReadFloat("Numbers", c.key, 9.5), c.expected) << c.key;

    // A bool is read as an integer that is not 0, hence true for 42. Text that is not a number
    // gives the default, shown by asking for bad with both defaults.
    EXPECT_TRUE(ini.ReadBool("Numbers", "dec", false));
    EXPECT_FALSE(ini.ReadBool("Numbers", "zero", true));
    EXPECT_TRUE(ini.ReadBool("Numbers", "bad", true));
    EXPECT_FALSE(ini.ReadBool("Numbers", "bad", false));
    EXPECT_TRUE(ini.ReadBool("Numbers", "missing", true));

    // A key that is there with nothing after the equals sign gives the empty text and not the
    // default.
    EXPECT_EQ(ini.ReadString("Numbers", "empty", "def"), "");
    EXPECT_EQ(ini.ReadString("numbers", "TABBED", "def"), "x y");
    EXPECT_EQ(ini.ReadString("Numbers", "eq", "def"), "a=b");
    EXPECT_EQ(ini.ReadString("Numbers", "dup", "def"), "first");
    // Quotes are stripped only as a matching pair, and the blanks inside them survive. The next
    // line has two different quotes and keeps both.
    EXPECT_EQ(ini.ReadString("Numbers", "quoted", "def"), "  padded ");
    EXPECT_EQ(ini.ReadString("Numbers", "unmatched", "def"), "\"x'");
    EXPECT_EQ(ini.ReadString("Numbers", ";commented", "def"), "def");
    EXPECT_EQ(ini.ReadString("Numbers", "late", "def"), "def");  // in the second [numbers], which reads ignore
    // Lines before the first section header belong to no section, and an empty section name does
    // not reach them.
    EXPECT_EQ(ini.ReadString("", "top", "def"), "def");
    // The header is written with blanks inside the brackets and text after them. Neither is part
    // of the name.
    EXPECT_EQ(ini.ReadString("спец", "КЛЮЧ", "def"), "значение");
    EXPECT_EQ(ini.ReadString("Nope", "dec", "def"), "def");
}

TEST(IniFileRead, NameFoldingCoversAsciiAndCyrillic)
{
    EXPECT_EQ(FoldCase("ComPort"), "comport");
    EXPECT_EQ(FoldCase("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), "абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(FoldCase("ЂЃЄЅІЇЈЉЊЋЌЎЏҐ"), "ђѓєѕіїјљњћќўџґ");
    // Letters outside the ASCII and Cyrillic ranges are passed through unfolded, and so are
    // characters of three and four bytes.
    EXPECT_EQ(FoldCase("Ä中😀x"), "Ä中😀x");
}

TEST(IniFileRead, SectionsAndKeysInFileOrder)
{
    TempFolder dir;
    WriteBytes(dir / "r.ini", Cp1251(kReadFile));
    const IniFile ini(dir / "r.ini");

    // The second header, [numbers], folds to the same name as the first, so it is not listed again
    // and the first spelling stands.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Numbers", "Спец"}));
    const auto keys = ini.ReadSection("NUMBERS");
    // The section has 25 lines with a key, and dup takes two of them but is listed once. The
    // comment, the line without an equals sign and the key under the second [numbers] do not
    // count.
    ASSERT_EQ(keys.size(), 24u);
    EXPECT_EQ(keys.front(), "dec");
    EXPECT_EQ(keys[9], "spaced");
    EXPECT_EQ(keys[10], "Tabbed");
    EXPECT_EQ(keys.back(), "dup");
    EXPECT_EQ(ini.ReadSectionValues("спец"), (std::vector<std::string>{"Ключ=значение"}));
    EXPECT_TRUE(ini.SectionExists("СПЕЦ"));
    EXPECT_FALSE(ini.SectionExists("top"));
    EXPECT_TRUE(ini.ValueExists("Numbers", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("Numbers", ";commented"));
    EXPECT_TRUE(ini.ReadSection("Nope").empty());
}

TEST(IniFileRead, MissingOrUnreadableFileReadsEmpty)
{
    TempFolder dir;
    const IniFile missing(dir / "none.ini");
    EXPECT_EQ(missing.ReadInteger("a", "b", 5), 5);
    EXPECT_TRUE(missing.ReadSections().empty());
    // A folder in place of the file gives defaults too, without an exception.
    const IniFile folder(dir.Path());
    EXPECT_EQ(folder.ReadString("a", "b", "d"), "d");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
}

TEST(IniFileRead, Utf8FileIsReadAndKeepsItsEncoding)
{
    TempFolder dir;
    // The mark at the start makes this UTF-8, the lines end in bare LFs, and the ☺ in the comment
    // has no place in Windows-1251, so a conversion to that encoding could not keep it.
    const std::string text = "\xEF\xBB\xBF[Профиль]\nИмя=Ёж\n; комментарий ☺\n";
    WriteBytes(dir / "u.ini", text);
    IniFile ini(dir / "u.ini");
    EXPECT_EQ(ini.ReadString("профиль", "имя", ""), "Ёж");

    ini.WriteString("Профиль", "Другое", "да");
    // The new key follows the last key of the section, ahead of the comment, and takes the LF of
    // the file.
    EXPECT_EQ(ReadBytes(dir / "u.ini"), "\xEF\xBB\xBF[Профиль]\nИмя=Ёж\nДругое=да\n; комментарий ☺\n");
}

TEST(IniFileRead, SeesChangesByOthers)
{
    TempFolder dir;
    WriteBytes(dir / "c.ini", "[s]\r\nk=1\r\n");
    const IniFile ini(dir / "c.ini");
    EXPECT_EQ(ini.ReadInteger("s", "k", 0), 1);
    WriteBytes(dir / "c.ini", "[s]\r\nk=2\r\n");  // same size, same inode, maybe the same time stamp
    EXPECT_EQ(ini.ReadInteger("s", "k", 0), 2);
    IniFile other(dir / "c.ini");
    other.WriteInteger("s", "k", 3);
    EXPECT_EQ(ini.ReadInteger("s", "k", 0), 3);
}

// A file is read once for many keys while it stays as it was, and read again
// after any change, one in place of the same size included.
TEST(IniFileRead, AFileIsReadOnceForManyKeysUntilItChanges)
{
    TempFolder dir;
    const auto file = dir / "big.ini";
    std::string text = "[s]\r\n";
    for (int i = 0; i < 200; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    WriteBytes(file, text);
    // A file read within a tick of its last change is read again until it
    // has been still for a moment; this one is older.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Set up after the file is written and before the first read, so that the write is not counted
    // and the first read is.
    FileOpenCounter counter(file);
    const IniFile ini(file);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ini.ReadInteger("s", "k" + std::to_string(i), -1), i);
    EXPECT_EQ(ini.ReadSection("s").size(), 200u);
    // 200 values and one key list came from a single open.
    EXPECT_EQ(counter.Opens(), 1);

    text.replace(text.find("k7=7"), 4, "k7=8");  // same size, same inode
    WriteBytes(file, text);
    // Throws away the opens made by WriteBytes, so that the next count belongs to the reader
    // alone.
    counter.Opens();
    EXPECT_EQ(ini.ReadInteger("s", "k7", -1), 8);
    // One open is not demanded here, since a file changed just now may be read more than once.
    EXPECT_GE(counter.Opens(), 1);
}

// "С°" in Windows-1251 is the bytes D1 B0, which are valid UTF-8 too: once an
// edit removes the only bytes that are not, the file still reads as before.
TEST(IniFileRead, EncodingIsDecidedOnceAtTheFirstRead)
{
    TempFolder dir;
    WriteBytes(dir / "e.ini", "[S]\r\nA=" + Cp1251("Привет") + "\r\nB=" + Cp1251("С°") + "\r\n");
    IniFile ini(dir / "e.ini");
    EXPECT_EQ(ini.ReadString("S", "B", ""), "С°");
    ini.WriteString("S", "A", "x");
    // The rest of the test would prove nothing if the file still held bytes that are not valid
    // UTF-8.
    ASSERT_TRUE(IsValidUtf8(ReadBytes(dir / "e.ini")));
    EXPECT_EQ(ini.ReadString("S", "B", ""), "С°");
    // A fresh object for the same path agrees with the first one, so the decision does not depend
    // on which object does the reading.
    EXPECT_EQ(IniFile(dir / "e.ini").ReadString("S", "B", ""), "С°");
    IniFile(dir / "e.ini").WriteString("S", "C", "Ё");
    EXPECT_EQ(ReadBytes(dir / "e.ini"), "[S]\r\nA=x\r\nB=" + Cp1251("С°") + "\r\nC=" + Cp1251("Ё") + "\r\n");
}

// Each line keeps its own end: a CR before the LF of one line in a file of
// bare LFs, and a last line without any.
TEST(IniFileWrite, AnEditChangesNoLineItDoesNotTouch)
{
    TempFolder dir;
    WriteBytes(dir / "l.ini", "[S]\nA=1\r\nB=2\nC=3");
    IniFile ini(dir / "l.ini");
    ini.WriteString("S", "B", "5");
    EXPECT_EQ(ReadBytes(dir / "l.ini"), "[S]\nA=1\r\nB=5\nC=3");
    ini.WriteString("S", "D", "4");
    // The last line had no end, so it gets one before D is added, and D gets one as well. Both are
    // LFs like the end of the header, not the CR LF of the line with A.
    EXPECT_EQ(ReadBytes(dir / "l.ini"), "[S]\nA=1\r\nB=5\nC=3\nD=4\n");
    EXPECT_EQ(ini.ReadString("S", "A", ""), "1");
}

// A lone CR ending the file is text of its last line, not half a line end: a
// key added after that line leaves the line reading as it did.
TEST(IniFileWrite, ALoneCarriageReturnAtTheEndStaysWithItsLine)
{
    TempFolder dir;
    for (const std::string head : {"[S]\n", "[S]\r\n"}) {
        SCOPED_TRACE(head.size());
        WriteBytes(dir / "cr.ini", head + "A=1\r");
        IniFile ini(dir / "cr.ini");
        const std::vector<std::string> before = ini.ReadSectionValues("S");
        ini.WriteString("S", "B", "2");
        std::vector<std::string> after = ini.ReadSectionValues("S");
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after.back(), "B=2");
        after.pop_back();
        EXPECT_EQ(after, before);
        // The line with A is closed by CR LF even in the LF file. A bare LF would join the lone CR
        // to a CR LF pair, and the value would lose its last character. The new line B then takes
        // the usual end of the file: a head of 4 characters is the one with the bare LF.
        EXPECT_EQ(ReadBytes(dir / "cr.ini"), head + "A=1\r\r\nB=2" + (head.size() == 4 ? "\n" : "\r\n"));
    }
}

TEST(IniDocument, AnyBytesSerialiseBackUnchanged)
{
    // The length 6 is given for the last text because a string built from the bare literal would
    // stop at the NUL byte.
    const std::string inputs[] = {
        "", "a", "\r", "\n", "a\r\n\nb", "\r\r\n", "x\ry\n",
        "\xEF\xBB\xBF[S]\nk=\xD0\x81\n",  // UTF-8 with a mark
        "\xEF\xBB\xBFk=\xCF\r\n",          // Windows-1251 whose first bytes are the mark's
        std::string("k=\0v\r\n", 6),
    };
    for (const std::string& bytes : inputs)
        EXPECT_EQ(IniDocument::Parse(bytes).Serialize(), bytes) << testing::PrintToString(bytes);
}

TEST(IniFileWrite, FloatTextsReadBack)
{
    TempFolder dir;
    IniFile ini(dir / "f.ini");
    struct Case {
        double value;
        const char* text;
    };
    // WriteFloat uses as many digits as the exact value needs, where FloatToStr stops at 15: 0.1 +
    // 0.2 is stored as 0,30000000000000004 and not as 0,3.
    const Case cases[] = {
        {8, "8"},
        {0.5, "0,5"},
        {-1.25, "-1,25"},
        {0.1, "0,1"},
        {100000, "100000"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1,5E20"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {0.00012, "0,00012"},
        {-2.5e-7, "-2,5E-7"},
        {1.0 / 3, "0,3333333333333333"},  // needs 16 digits to read back the same
        {0.1 + 0.2, "0,30000000000000004"},
        {0.0, "0"},
    };
    for (const Case& c : cases) {
        ini.WriteFloat("F", "v", c.value);
        EXPECT_EQ(ini.ReadString("F", "v", ""), c.text) << c.value;
        // Compared with plain equality, so the text has to give back the very same double.
        EXPECT_EQ(ini.ReadFloat("F", "v", -1), c.value) << c.text;
    }
    ini.WriteFloat("F", "v", NAN);
    EXPECT_EQ(ini.ReadString("F", "v", ""), "NAN");
    // NAN is stored as text but does not come back as a number, so the reader gets the default 7.
    EXPECT_EQ(ini.ReadFloat("F", "v", 7), 7);
}

TEST(IniFileWrite, CreatesFileWithWindows1251AndCrLf)
{
    TempFolder dir;
    IniFile ini(dir / "new.ini");
    ini.WriteString("Профили", "Имя", "Расход");
    ini.WriteBool("Settings", "SwitchUpdateIndicators", true);
    ini.WriteBool("Settings", "SwitchLogIndicators", false);
    ini.WriteInteger("Профили", "Count", -3);
    // Count was written last but stands under the first section, because a key joins its section
    // where that already exists.
    EXPECT_EQ(ReadBytes(dir / "new.ini"), Cp1251("[Профили]\r\nИмя=Расход\r\nCount=-3\r\n"
                                                 "[Settings]\r\nSwitchUpdateIndicators=1\r\n"
                                                 "SwitchLogIndicators=0\r\n"));
    EXPECT_FALSE(ini.ReadBool("settings", "switchlogindicators", true));
}

TEST(IniFileWrite, ANewFileGetsTheModeAskedForAndAnOldOneKeepsItsOwn)
{
    TempFolder dir;
    namespace fs = std::filesystem;
    IniFile secret(dir / "secret.ini", 0600);
    secret.WriteString("s", "k", "1");
    EXPECT_EQ(fs::status(dir / "secret.ini").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    WriteBytes(dir / "shared.ini", "[s]\r\n");
    fs::permissions(dir / "shared.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The mode 0600 applies to a file that the write creates. This one exists, so its group read
    // permission has to survive the write.
    IniFile(dir / "shared.ini", 0600).WriteString("s", "k", "1");
    EXPECT_EQ(fs::status(dir / "shared.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(IniFileWrite, UpdateKeepsKeyOrderSpellingAndOtherLines)
{
    TempFolder dir;
    const std::string before = "; head\r\n[S]\r\nA=1\r\n; note\r\nKey = old \r\nC=3\r\n\r\n[T]\r\nx=1\r\n";
    WriteBytes(dir / "o.ini", before);
    IniFile ini(dir / "o.ini");
    // The key is found whatever its case and keeps the spelling Key of the file. Only the blanks
    // around the equals sign and after the value go, as the line is written anew.
    ini.WriteString("s", "KEY", "new");
    ini.WriteString("S", "D", "4");  // after the section's last key, before the blank line
    ini.WriteString("S", "A", "1");  // unchanged: the file is not rewritten
    EXPECT_EQ(ReadBytes(dir / "o.ini"),
              "; head\r\n[S]\r\nA=1\r\n; note\r\nKey=new\r\nC=3\r\nD=4\r\n\r\n[T]\r\nx=1\r\n");
    EXPECT_EQ(ini.ReadSection("S"), (std::vector<std::string>{"A", "Key", "C", "D"}));
}

TEST(IniFileWrite, DeleteKeyAndEraseSection)
{
    TempFolder dir;
    WriteBytes(dir / "d.ini", "[A]\r\nk=1\r\nK=2\r\nm=3\r\n[B]\r\nk=1\r\n; b note\r\n[a]\r\nk=9\r\n[C]\r\nz=0\r\n");
    IniFile ini(dir / "d.ini");
    ini.DeleteKey("a", "K");  // both copies go, so no older value turns up again
    EXPECT_FALSE(ini.ValueExists("A", "k"));
    EXPECT_EQ(ini.ReadInteger("B", "k", 0), 1);
    ini.EraseSection("A");  // both sections of that name
    // [A] and [a] go with all their lines, m=3 included, while [B] between them keeps its key and
    // its comment.
    EXPECT_EQ(ReadBytes(dir / "d.ini"), "[B]\r\nk=1\r\n; b note\r\n[C]\r\nz=0\r\n");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "C"}));

    // Deleting what is not there must not write at all, which the unchanged time stamp shows.
    const auto unchanged = std::filesystem::last_write_time(dir / "d.ini");
    ini.DeleteKey("B", "missing");
    ini.EraseSection("missing");
    EXPECT_EQ(std::filesystem::last_write_time(dir / "d.ini"), unchanged);

    IniFile absent(dir / "absent.ini");
    // Deleting from a file that does not exist is no error and does not create it.
    absent.DeleteKey("a", "b");
    absent.EraseSection("a");
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.ini"));
}

TEST(IniFileWrite, WindowsFileRewrittenByteForByteExceptTheChangedKey)
{
    // The fixture lies in the source tree, so the test works on a copy and leaves the original
    // alone.
    const std::filesystem::path fixture =
        std::filesystem::path(KANTRELO_SOURCE_DIR) / "tests/platform/fixtures/windows1251.ini";
    const std::string original = ReadBytes(fixture);
    ASSERT_FALSE(original.empty());
    TempFolder dir;
    WriteBytes(dir / "w.ini", original);
    IniFile ini(dir / "w.ini");

    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Languages", "ComPort", "Профиль 1", "ValueFormat"}));
    EXPECT_EQ(ini.ReadString("профиль 1", "РАСХОД МАССОВЫЙ", ""), "0,00");
    EXPECT_EQ(ini.ReadString("Профиль 1", "плотность", ""), "0,000");
    EXPECT_EQ(ini.ReadString("Профиль 1", "Примечание", ""), "Ёмкость №2 «тест»");
    // Blanks around names and values are trimmed in this list: the file has "Плотность = 0,000 "
    // with a blank at the end.
    EXPECT_EQ(ini.ReadSectionValues("Профиль 1"),
              (std::vector<std::string>{"Расход массовый=0,00", "Плотность=0,000", "Температура=0.0",
                                        "Примечание=Ёмкость №2 «тест»"}));
    EXPECT_EQ(ini.ReadInteger("ComPort", "BaudRate", 0), 9600);

    ini.WriteString("Профиль 1", "Плотность", "0,0");
    std::string expected = original;
    const std::string oldLine = Cp1251("Плотность = 0,000 \r\n");
    // The expected bytes are the original with this one line exchanged. If the fixture lost the
    // line, find would give npos and replace would throw.
    expected.replace(expected.find(oldLine), oldLine.size(), Cp1251("Плотность=0,0\r\n"));
    EXPECT_EQ(ReadBytes(dir / "w.ini"), expected);
}

TEST(IniFileWrite, RefusesWhatWouldNotReadBackAndLeavesTheFile)
{
    TempFolder dir;
    const std::string before = "[S]\r\nk=1\r\n";
    WriteBytes(dir / "e.ini", before);
    IniFile ini(dir / "e.ini");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each row would be stored wrongly or not at all. The key a=b would come back as key a with
    // the value b=1, ;k would be a comment and [k a header. The value with line ends would add a
    // section [X] of its own. 中文 and ☺ have no Windows-1251 form, and D0 alone is half a UTF-8
    // character.
    const Case cases[] = {
        {"S", "k", "中文"},          {"S", "k", "a\r\n[X]\r\nk=2"}, {"S", "k", "\xD0"},
        {"S", "a=b", "1"},          {"S", ";k", "1"},              {"S", "[k", "1"},
        {"S", "", "1"},             {"S", " k", "1"},              {"S]", "k", "1"},
        {"", "k", "1"},             {"Профиль ☺", "k", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), IniWriteError) << c.section << "/" << c.key;
    }
    // One comparison after the loop covers all the rows, since any write that got through would
    // show here.
    EXPECT_EQ(ReadBytes(dir / "e.ini"), before);
    try {
        ini.WriteString("S", "k", "中");
    } catch (const IniWriteError& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "e.ini").string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Windows-1251"), std::string::npos) << e.what();
    }
}

TEST(IniFileWrite, MissingFolderIsAClearError)
{
    TempFolder dir;
    WriteBytes(dir / "plain", "x");
    // The parent is absent in the first path and a plain file in the second. Both must be reported
    // as a folder that does not exist, with the path in the message.
    for (const auto& file : {dir / "no/such.ini", dir / "plain/k.ini"}) {
        IniFile ini(file);
        try {
            ini.WriteInteger("a", "b", 1);
            ADD_FAILURE() << "no error for " << file;
        } catch (const IniWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
        }
    }
    // The writer must not create the folder for itself.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    EXPECT_EQ(ReadBytes(dir / "plain"), "x");

    std::filesystem::create_directory(dir / "folder.ini");
    IniFile notAFile(dir / "folder.ini");
    EXPECT_THROW(notAFile.WriteInteger("a", "b", 1), IniWriteError);
    // The failed write must leave nothing behind in the folder that stands where the file should
    // be.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder.ini"));
}
