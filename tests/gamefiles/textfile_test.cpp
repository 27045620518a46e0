#include "gamefiles/textfile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "gamefiles/io_failure.h"
#include "support/scratch_folder.h"

namespace gamefiles {
namespace {

using testing_support::ScratchFolder;

// Runs a step that must fail and returns the failure's code and text.
template <typename Step>
IoFailure failure_of(Step step) {
    try {
        step();
    } catch (const IoFailure& failure) {
        return failure;
    }
    ADD_FAILURE() << "the step did not fail";
    return IoFailure(0);
}

TEST(IoFailureText, NamesTheKnownCodesAndNumbersTheOthers) {
    const std::pair<unsigned long, const char*> cases[] = {
        {2, "File not found"},        {3, "Invalid filename"},        {4, "Too many open files"},
        {5, "File access denied"},    {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"}, {32, "I/O error 32"},         {112, "I/O error 112"},
        {206, "I/O error 206"},       {0, "I/O error 0"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(io_failure_text(code), text);
        const IoFailure failure(code);
        EXPECT_EQ(failure.code(), code);
        EXPECT_STREQ(failure.what(), text);
    }
}

TEST(TextFile, WritesEachLineWithCrLfAndNothingElse) {
    ScratchFolder folder;
    folder.write(L"out.txt", "");
    // Longer than the buffer, so that it is written out in several parts.
    const std::string long_line(300, 'x');
    auto file = TextFile::append(folder.path(L"out.txt"));
    file.write_line("first");
    file.write_line("");
    file.write_line(long_line);
    file.write_line("\xcf\xf3\xf2\xfc");  // 8-bit text stays as it is
    file.close();
    EXPECT_EQ(folder.read(L"out.txt"), "first\r\n\r\n" + long_line + "\r\n\xcf\xf3\xf2\xfc\r\n");
}

TEST(TextFile, LinesPlacedAfterNoBytesReplaceTheWholeContent) {
    ScratchFolder folder;
    folder.write(L"out.txt", "old content that is longer\r\n");
    auto file = TextFile::append(folder.path(L"out.txt"));
    file.place_after(0);
    file.write_line("new");
    file.close();
    EXPECT_EQ(folder.read(L"out.txt"), "new\r\n");
}

TEST(TextFile, AppendPlacesLinesAfterTheContentAndDoesNotCompleteTheLastLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\r\n", "a\r\nb\r\n"},
        {"a", "ab\r\n"},  // no CR LF at the end: the new line continues the last one
        {"", "b\r\n"},
    };
    for (const auto& [before, after] : cases) {
        ScratchFolder folder;
        folder.write(L"out.txt", before);
        auto file = TextFile::append(folder.path(L"out.txt"));
        file.write_line("b");
        file.close();
        EXPECT_EQ(folder.read(L"out.txt"), after);
    }
}

TEST(TextFile, OthersMayReadButNotWriteWhileItIsOpen) {
    ScratchFolder folder;
    folder.write(L"out.txt", "x\r\n");
    auto file = TextFile::append(folder.path(L"out.txt"));
    const std::wstring path = folder.path(L"out.txt");
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    file.close();
}

TEST(TextFile, AMissingFileIsNotCreatedByAppend) {
    ScratchFolder folder;
    const auto failure = failure_of([&] { TextFile::append(folder.path(L"none.txt")); });
    EXPECT_EQ(failure.code(), 2u);
    EXPECT_STREQ(failure.what(), "File not found");
    EXPECT_FALSE(folder.exists(L"none.txt"));
}

TEST(TextFile, OpeningFailsWithTheSystemsCode) {
    struct Case {
        const char* what;
        const wchar_t* name;
        unsigned long code;
        const char* text;
    };
    const Case cases[] = {
        {"in a missing folder", L"missing\\out.txt", 3, "Invalid filename"},
        {"a folder", L"sub", 5, "File access denied"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.make_dir(L"sub");
        const std::wstring path = folder.path(c.name);
        const auto failure = failure_of([&] { TextFile::append(path); });
        EXPECT_EQ(failure.code(), c.code) << c.what;
        EXPECT_STREQ(failure.what(), c.text) << c.what;
    }
}

TEST(TextFile, AFileThatAnotherProgramHoldsWithoutWriteSharingGivesIoError32) {
    ScratchFolder folder;
    folder.write(L"held.txt", "x\r\n");
    HANDLE other = CreateFileW(folder.path(L"held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    {
        const auto failure = failure_of([&] { TextFile::append(folder.path(L"held.txt")); });
        EXPECT_EQ(failure.code(), 32u);
        EXPECT_STREQ(failure.what(), "I/O error 32");
    }
    CloseHandle(other);
    EXPECT_EQ(folder.read(L"held.txt"), "x\r\n");
}

TEST(TextFile, AReadOnlyFileGivesFileAccessDenied) {
    ScratchFolder folder;
    ASSERT_TRUE(testing_support::permissions_apply(folder)) << testing_support::kPermissionsNote;
    folder.write(L"locked.txt", "x\r\n");
    folder.set_read_only(L"locked.txt");
    {
        const auto failure = failure_of([&] { TextFile::append(folder.path(L"locked.txt")); });
        EXPECT_EQ(failure.code(), 5u);
        EXPECT_STREQ(failure.what(), "File access denied");
    }
    EXPECT_EQ(folder.read(L"locked.txt"), "x\r\n");
}

TEST(TextFile, APathBeyondTheLimitFailsBeforeTheSystemIsAsked) {
    ScratchFolder folder;
    folder.write(L"out.txt", "x\r\n");
    std::wstring path = folder.path(L"out.txt");
    while (path.size() <= 259) path.insert(folder.path().size(), L"\\.");
    {
        const auto failure = failure_of([&] { TextFile::append(path); });
        EXPECT_EQ(failure.code(), 206u);
        EXPECT_STREQ(failure.what(), "I/O error 206");
    }
    EXPECT_EQ(folder.read(L"out.txt"), "x\r\n");
}

TEST(NewFile, HoldsThePiecesUpToItsEndWithNormalAttributesAndReplacesAnOlderOne) {
    ScratchFolder folder;
    folder.write(L"b.txt", "old file, longer than the new one\r\n");
    {
        NewFile file(folder.path(L"b.txt"));
        file.write("one\r\n");
        file.write(std::string("two\0three", 9));
        file.write(" and what a run cut short");
        file.complete(14);
        file.keep();
    }
    EXPECT_EQ(folder.read(L"b.txt"), std::string("one\r\ntwo\0three", 14));
    EXPECT_EQ(folder.attributes(L"b.txt"), static_cast<unsigned long>(FILE_ATTRIBUTE_ARCHIVE));
}

TEST(NewFile, IsRemovedUnlessKeptAndRaisesAFailureOfWritingItWhenCompleted) {
    ScratchFolder folder;
    {
        NewFile file(folder.path(L"c.txt"));
        file.write("x");
        file.complete(1);
    }
    EXPECT_FALSE(folder.exists(L"c.txt")) << "completed but not kept";
    {
        NewFile file(folder.path(L"d.txt"));
        file.write("x");
        file.remove();
        EXPECT_FALSE(folder.exists(L"d.txt"));
    }
    NewFile missing(folder.path(L"missing\\e.txt"));
    missing.write("x");  // noted, not raised
    EXPECT_EQ(failure_of([&] { missing.complete(1); }).code(), 3u);
}

// A completed file takes the place of another in one step, there or not,
// and stays. Where another program holds that one, it stays as it is, the
// refusal says it is held, and the new file goes with its owner.
TEST(NewFile, TakesThePlaceOfAFileUnlessAnotherProgramHoldsIt) {
    enum Target { Missing, There, Held, HeldNotToBeRead };
    for (const Target target : {Missing, There, Held, HeldNotToBeRead}) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        const bool is_held = target == Held || target == HeldNotToBeRead;
        ScratchFolder folder;
        if (target != Missing) folder.write(L"list.txt", "old\r\n");
        std::optional<testing_support::HeldOpen> held;
        if (is_held) held.emplace(folder, L"list.txt", target == HeldNotToBeRead);
        {
            NewFile file(folder.path(L"list.new"));
            file.write("new\r\n");
            file.complete();
            if (is_held) {
                EXPECT_EQ(failure_of([&] { file.take_place_of(folder.path(L"list.txt")); }).code(), 32u);
                EXPECT_TRUE(folder.exists(L"list.new"));
            } else {
                file.take_place_of(folder.path(L"list.txt"));
            }
        }
        held.reset();
        EXPECT_FALSE(folder.exists(L"list.new"));
        EXPECT_EQ(folder.read(L"list.txt"), is_held ? "old\r\n" : "new\r\n");
    }
}

TEST(FileReader, GivesTheFileInPiecesAndHandsThemOnAsItReadsThem) {
    ScratchFolder folder;
    std::string content;
    for (int i = 0; content.size() < 3 * FileReader::kPieceSize + 100; ++i) content += std::to_string(i) + "\r\n";
    folder.write(L"a.txt", content);
    FileReader file(folder.path(L"a.txt"));
    std::string read, handed_on;
    file.also_to([&](std::string_view piece) { handed_on += piece; });
    int pieces = 0;
    for (std::string_view piece = file.next(); !piece.empty(); piece = file.next(), ++pieces) read += piece;
    EXPECT_EQ(read, content);
    EXPECT_EQ(handed_on, content);
    EXPECT_EQ(pieces, 4);
    // A small file is read in one piece.
    folder.write(L"b.txt", "small\r\n");
    FileReader small(folder.path(L"b.txt"));
    EXPECT_EQ(small.next(), "small\r\n");
    EXPECT_EQ(small.next(), "");
    EXPECT_EQ(failure_of([&] { FileReader none(folder.path(L"none.txt")); }).code(), 2u);
}

// A reader that shares the file with anybody: a program that writes the
// file, one that holds it, and one that opens it for writing meanwhile get
// along with it; one that lets nobody else in still keeps it out.
TEST(FileReader, SharedWithAnyReadsAlongsideWritersAndStandsInNobodysWay) {
    ScratchFolder folder;
    folder.write(L"a.txt", "content\r\n");
    const std::wstring path = folder.path(L"a.txt");
    auto open = [&](DWORD access, DWORD sharing) {
        return CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE writer = open(GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(failure_of([&] { FileReader kept_out(path); }).code(), 32u) << "the default keeps writers out";
    {
        FileReader shared(path, Sharing::Any);
        EXPECT_EQ(shared.next(), "content\r\n");
    }
    CloseHandle(writer);

    {
        FileReader shared(path, Sharing::Any);
        HANDLE later = open(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
        EXPECT_NE(later, INVALID_HANDLE_VALUE) << "a program may open the file for writing while it is read";
        if (later != INVALID_HANDLE_VALUE) CloseHandle(later);
    }

    HANDLE exclusive = open(GENERIC_READ, 0);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_EQ(failure_of([&] { FileReader none(path, Sharing::Any); }).code(), 32u);
    CloseHandle(exclusive);
}

// A file whose command fails before it is closed is put back as it was.
TEST(TextFile, AFileNotClosedIsPutBackAsItWas) {
    struct Case {
        const char* what;
        const char* before;
        std::optional<std::uint64_t> keep;  // where the new lines go, when not at the end
    };
    const Case cases[] = {
        {"appended to", "a\r\nb\r\n", std::nullopt},
        {"appended to after a part", "a\r\nb\r\n", 3},
        {"replaced", "old content\r\n", 0},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.write(L"out.txt", c.before);
        {
            auto file = TextFile::append(folder.path(L"out.txt"));
            if (c.keep) file.place_after(*c.keep);
            file.write_line(std::string(300, 'x'));  // more than the buffer: part of it is on disk
            file.write_line("y");
            file.finish();
        }
        EXPECT_EQ(folder.read(L"out.txt"), c.before) << c.what;
    }
}

TEST(TextFile, LinesPlacedAfterAPartReplaceTheRest) {
    ScratchFolder folder;
    folder.write(L"out.txt", "keep\r\nIPL DA");
    auto file = TextFile::append(folder.path(L"out.txt"));
    file.place_after(6);
    file.write_line("new");
    file.close();
    EXPECT_EQ(folder.read(L"out.txt"), "keep\r\nnew\r\n");
    auto cut = TextFile::append(folder.path(L"out.txt"));
    cut.place_after(6);
    cut.close();
    EXPECT_EQ(folder.read(L"out.txt"), "keep\r\n") << "nothing written: the file ends where it was cut";
}

// What is read through the file's own handle is what is written to: a
// read leaves the lines where they belong, and the reader lets the file
// be written no more than the file itself does.
TEST(TextFile, IsReadThroughItsOwnHandleAndWrittenWhereItsLinesBelong) {
    ScratchFolder folder;
    folder.write(L"out.txt", "one\r\ntwo");
    auto file = TextFile::append(folder.path(L"out.txt"));
    for (int pass = 0; pass < 2; ++pass) {
        FileReader reader = file.reader();
        std::string read;
        for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) read += piece;
        EXPECT_EQ(read, "one\r\ntwo") << "pass " << pass;
    }
    HANDLE writer = CreateFileW(folder.path(L"out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "nobody writes it between the reading and the writing";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    file.place_after(5);  // "two" goes
    const std::string long_line(2 * TextFile::kBufferSize, 'x');  // written out at once
    file.write_line(long_line);
    {
        FileReader reader = file.reader();  // read between two writes
        EXPECT_EQ(reader.next(), "one\r\n" + long_line + "\r\n");
    }
    file.write_line("four");
    file.close();
    EXPECT_EQ(folder.read(L"out.txt"), "one\r\n" + long_line + "\r\nfour\r\n");
}

}  // namespace
}  // namespace gamefiles
