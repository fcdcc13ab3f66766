/*
 * Holds the replay format to an exact round trip and its parser to precise errors. ReplayWriter
 * puts headers, per-frame records and an end line on a stream, and ReplayFile::Parse must return
 * equal values from that text or refuse it with a message. The last test covers where the records
 * come from: InputState appends its writes to a log, and Apply makes them again on another state.
 * InputWrite is the record shared by both halves, and its kind decides which of its fields matter.
 */
#include "engine/input/replay_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::InputWrite;
using Kind = engine::InputWrite::Kind;

TEST(ReplayFile, WhatTheWriterWritesReadsBackExactly) {
    std::ostringstream out;
    // The identifying line goes on the stream before any header, as Parse refuses text that opens
    // with another one.
    out << engine::ReplayFile::FirstLine << '\n';
    engine::ReplayWriter writer(out);
    writer.Header("scene", "Sparring");
    // An empty header value must come back as present and empty, not as a missing header.
    writer.Header("autoplay", "");
    // The values are picked to be hard to keep. 0.333333343f needs nine significant digits to
    // survive as text, the axis name contains a space, and one pointer id is negative. The two
    // ApplicationPause entries differ only in key, 1 and then 0, so losing that field would show.
    const std::vector<InputWrite> writes = {
        {Kind::Axis, 0, "Keyboard Left-Right", 0.333333343f, {}},
        {Kind::Down, 122, {}, 0, {}},
        {Kind::Up, 122, {}, 0, {}},
        {Kind::Pointer, 0, {}, 0, {3, engine::PointerPhase::Move, {12.5f, 700.25f}}},
        {Kind::UiPointer, 0, {}, 0, {-1, engine::PointerPhase::Up, {0.1f, 0.2f}}},
        {Kind::CancelPointers, 0, {}, 0, {}},
        {Kind::ApplicationPause, 1, {}, 0, {}},
        {Kind::ApplicationPause, 0, {}, 0, {}},
        {Kind::Capture, 'j', {}, 0, {}},
        {Kind::Capture, 3, {}, 1, {}},
    };
    // Everything goes to frame 4, so the parser has to gather it into a single ReplayFrame and
    // keep the order of the writes.
    for (const InputWrite& write : writes) {
        writer.Write(4, write);
    }
    writer.Delta(4, 0.0171f);
    writer.ClockReading(4, "2027-03-05T08:30:15");
    writer.ClockReading(4, "2027-03-05T08:30:16");
    writer.ScreenSize(4, 1920, 1080);
    writer.Digest(4, 0x0123456789abcdefull);
    writer.End(9, 42);

    engine::Result<engine::ReplayFile> read = engine::ReplayFile::Parse(out.str());
    ASSERT_TRUE(read) << read.GetError().message << "\n" << out.str();
    EXPECT_EQ(*read->Header("scene"), "Sparring");
    EXPECT_EQ(*read->Header("autoplay"), "");
    // Frames are stored sparsely: the replay is 9 frames long, but only frame 4 has records and so
    // only it has an entry.
    ASSERT_EQ(read->frames.size(), 1u);
    const engine::ReplayFrame& frame = read->frames[0];
    EXPECT_EQ(frame.frame, 4);
    ASSERT_EQ(frame.writes.size(), writes.size());
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(frame.writes[i].kind, writes[i].kind) << i;
        EXPECT_EQ(frame.writes[i].key, writes[i].key) << i;
        // Floats are compared exactly on purpose, since a replay that is off by a rounding step
        // could drift from its recording.
        EXPECT_EQ(frame.writes[i].axis, writes[i].axis) << i;
        EXPECT_EQ(frame.writes[i].value, writes[i].value) << i;
        EXPECT_EQ(frame.writes[i].pointer.pointerId, writes[i].pointer.pointerId) << i;
        EXPECT_EQ(frame.writes[i].pointer.phase, writes[i].pointer.phase) << i;
        EXPECT_EQ(frame.writes[i].pointer.position.x, writes[i].pointer.position.x) << i;
        EXPECT_EQ(frame.writes[i].pointer.position.y, writes[i].pointer.position.y) << i;
    }
    EXPECT_EQ(frame.delta, 0.0171f);
    // A frame may read the clock more than once, so the readings form a list in call order and a
    // later one does not replace an earlier one.
    EXPECT_EQ(frame.clockReadings, (std::vector<std::string>{"2027-03-05T08:30:15", "2027-03-05T08:30:16"}));
    EXPECT_EQ(frame.screen, (std::pair{1920, 1080}));
    EXPECT_EQ(frame.digest, 0x0123456789abcdefull);
    EXPECT_EQ(read->frameCount, 9);
    EXPECT_EQ(read->finalDigest, 42u);
}

TEST(ReplayFile, BadFilesAreRefusedNamingTheLine) {
    const std::string head = std::string(engine::ReplayFile::FirstLine) + "\nseed 1\n";
    // Each error is a fragment to be found in the message. An end line with all its digits but no
    // newline still counts as cut short, so the newline is part of a complete file. With "end 9"
    // the frames run from 0 to 8, which puts @9 past the end.
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the replay is empty"},
        {"knuckle-alley input 1\nend 1 0000000000000000\n", "line 1: not a replay of this game"},
        {head + "@3 down 32\n", "cut short"},
        {head + "@3 down 32\nend 5 00000000000000\n", "line 4: the end line"},
        {head + "@3 down 32\nend 5 0000000000000000", "cut short"},
        {head + "@5 down 32\n@3 up 32\nend 9 0000000000000000\n", "line 4: frame 3 comes after frame 5"},
        {head + "@9 down 32\nend 9 0000000000000000\n", "line 4: frame 9 is past the end"},
        {head + "@1 down 0\nend 9 0000000000000000\n", "line 3: no key code '0'"},
        {head + "@1 axis \"Keyboard Left-Right\" 2\nend 9 0000000000000000\n", "from -1 to 1"},
        {head + "@1 axis \"Keyboard Left-Right\" nan\nend 9 0000000000000000\n", "from -1 to 1"},
        {head + "@1 axis \"Keyboard Left-Right 1\nend 9 0000000000000000\n", "a quote is not closed"},
        {head + "@1 pointer 1 sideways 3 4\nend 9 0000000000000000\n", "pointer needs an id"},
        {head + "@1 dt -1\nend 9 0000000000000000\n", "a time step"},
        {head + "@1 digest xyz\nend 9 0000000000000000\n", "16 hexadecimal digits"},
        {head + "@1 screen 0 720\nend 9 0000000000000000\n", "a screen is a width and a height"},
        {head + "@1 screen 1280\nend 9 0000000000000000\n", "expected down, up"},
        {head + "@1 jump\nend 9 0000000000000000\n", "expected down, up"},
        {head + "@x down 32\nend 9 0000000000000000\n", "a frame is @"},
        {head + "@1 down 32\nseed 2\nend 9 0000000000000000\n", "after the first frame"},
        {head + "end 9 0000000000000000\n@1 down 32\n", "nothing may follow the end line"},
    };
    for (const Case& c : cases) {
        engine::Result<engine::ReplayFile> read = engine::ReplayFile::Parse(c.text);
        // ASSERT stops the test here, because the next line reads an error that a successful
        // result would not have.
        ASSERT_FALSE(read) << c.text;
        EXPECT_NE(read.GetError().message.find(c.error), std::string::npos)
            << c.text << "\n -> " << read.GetError().message;
    }
}

TEST(InputState, ALoggedWriteMadeAgainLeavesTheSameState) {
    std::vector<InputWrite> log;
    engine::InputState recorded;
    recorded.SetWriteLog(&log);
    recorded.BeginFrame();
    recorded.SetAxis("Keyboard Left-Right", 1);
    recorded.SetAxis("Keyboard Left-Right", 0.5f); // smaller in the same frame: the first stays
    recorded.PressKey(122);
    recorded.ReleaseKey(122);
    recorded.PressKey(32);
    recorded.QueuePointer({7, engine::PointerPhase::Down, {1, 2}});
    // The log is detached before Space is released. The replayed state must therefore still hold
    // key 32, although the recorded one has let it go.
    recorded.SetWriteLog(nullptr);
    recorded.ReleaseKey(32); // not logged
    // Two axis writes, three key writes and one pointer. The weaker axis write is logged although
    // it changed nothing, and BeginFrame leaves no entry.
    ASSERT_EQ(log.size(), 6u);

    engine::InputState replayed;
    // As BeginFrame is not in the log, whoever replays it has to start the frame before applying
    // that frame's writes.
    replayed.BeginFrame();
    for (const InputWrite& write : log) {
        replayed.Apply(write);
    }
    EXPECT_EQ(replayed.GetAxis("Keyboard Left-Right"), 1.0f);
    // Key 122 went down and up within one frame, so both edges are reported while the key is not
    // held.
    EXPECT_TRUE(replayed.GetKeyDown(122) && replayed.GetKeyUp(122) && !replayed.GetKey(122));
    EXPECT_TRUE(replayed.GetKey(32));
    ASSERT_EQ(replayed.PointerEvents().size(), 1u);
    EXPECT_EQ(replayed.PointerEvents()[0].pointerId, 7);
}

} // namespace
