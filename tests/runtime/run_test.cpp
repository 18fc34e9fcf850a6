// What the run time does around the program: standard output and the text
// attribute at start.
#include <conio.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "support/byte_difference.h"
#include "support/session.h"

namespace {

using namespace testpat::testing;
using platform::console::StandardOutput;

TEST(StandardOutput, RedirectedBytesArriveUnchangedAndAllAtTheEnd) {
    Session session(StandardOutput::capture());
    // The routine is passed as a plain function pointer, so the lambda may capture nothing and
    // shares its data with the test through statics.
    static std::string seen_inside;
    static Session* current = &session;
    // A static is initialised only once per process; when the test is repeated, this assignment
    // points it at the new session instead of the destroyed one.
    current = &session;
    session.run_routine([] {
        std::printf("\033[s");
        std::printf("Header %d\n", 1);
        seen_inside = current->machine.standard_output().captured();  // still buffered
        std::printf("\033[u");
    });
    EXPECT_EQ(seen_inside, "");
    EXPECT_PRED_FORMAT2(BytesEqual, "\033[sHeader 1\n\033[u",
                        session.machine.standard_output().captured());
    // Nothing reached the text screen.
    EXPECT_EQ(session.row_text(1), std::string(80, ' '));
}

TEST(StandardOutput, RedirectedOutputIsWrittenIn512ByteBlocks) {
    Session session(StandardOutput::capture());
    static Session* current = &session;
    current = &session;
    static std::vector<size_t> sizes;
    sizes.clear();
    session.run_routine([] {
        for (int i = 0; i < 1100; ++i) {
            std::putchar('x');
            sizes.push_back(current->machine.standard_output().captured().size());
        }
    });
    for (size_t put = 1; put <= sizes.size(); ++put) {
        const size_t written = sizes[put - 1];
        // Only whole blocks may show up during the run: 0, 512 or 1024 bytes.
        ASSERT_EQ(written % 512, 0u) << put;
        ASSERT_LE(written, put);
        // At most 512 bytes may be held back. After 512 characters either 0 or 512 written will
        // pass, so the block may go out on filling or with the next character; after 513, 0 fails.
        ASSERT_GE(written + 512, put) << put;
    }
    // 1100 is two blocks of 512 and 76 bytes over; that rest must have arrived by the time the run
    // returns.
    EXPECT_EQ(session.machine.standard_output().captured().size(), 1100u);
}

TEST(StandardOutput, OnTheConsoleTextGoesToTheScreenAtTheSharedCursor) {
    Session session;
    session.run_routine([] {
        textcolor(2);
        textbackground(1);
        gotoxy(3, 2);
        std::printf("Title");
        cprintf("!");  // after the title, in the console's own colours
    });
    EXPECT_EQ(session.row_text(2).substr(0, 10), "  Title!  ");
    // The title keeps light grey on black in spite of the colours set before it. The exclamation
    // mark in column 8, just after the title's columns 3 to 7, has background 1 and colour 2,
    // hence 0x12.
    EXPECT_EQ(session.attribute_at(3, 2), 0x07);
    EXPECT_EQ(session.attribute_at(8, 2), 0x12);
}

TEST(StandardOutput, TheProcessStdoutIsGivenBackAfterTheRun) {
    FILE* before = stdout;
    Session session(StandardOutput::capture());
    session.run_routine([] { std::printf("x"); });
    EXPECT_EQ(stdout, before);
}

TEST(StartUp, TheConsoleTakesItsAttributeFromTheCellUnderTheCursor) {
    Session session;
    // The adapter counts cells from 0, so this is the top left cell, column 1 and row 1 to the
    // console.
    session.machine.adapter().text.put(0, 0, {' ', 0x9c});
    session.run_routine([] { clrscr(); });
    // 0x9c without its top bit, the blink bit, is 0x1c. A cell far from the cursor is read, so the
    // value must come from clrscr filling the screen.
    EXPECT_EQ(session.attribute_at(40, 12), 0x1c);
}

}  // namespace

namespace {

TEST(Cprintf, FormatsShortAndLongTextIntoTheCellsAndCountsIt) {
    Session session;
    static int16_t short_count = 0, long_count = 0;
    session.run_routine([] {
        textcolor(14);
        short_count = cprintf("%d:%s", 42, "ok");
        gotoxy(1, 3);
        const std::string long_text(300, 'x');  // longer than a line, and than the short form
        long_count = cprintf("%s", long_text.c_str());
    });
    EXPECT_EQ(short_count, 5);
    EXPECT_EQ(session.row_text(1).substr(0, 6), "42:ok ");
    EXPECT_EQ(long_count, 300);
    // 300 characters from column 1 of row 3 fill three rows of 80 and leave 60 for row 6, where
    // column 61 must still be blank.
    for (int row = 3; row <= 5; ++row)
        EXPECT_EQ(session.row_text(row), std::string(80, 'x'));
    EXPECT_EQ(session.row_text(6).substr(0, 61), std::string(60, 'x') + " ");
    EXPECT_EQ(session.attribute_at(60, 6), 0x0e);
}

}  // namespace
