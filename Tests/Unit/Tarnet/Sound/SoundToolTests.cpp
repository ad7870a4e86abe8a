// quorvel-data sound: the printed summary, the WAV it writes, 'snd ' resources, damaged input.

#include "../DataToolTest.h"
#include "SoundTestSupport.h"
#include "Tarnet/Resources/ResourceForkWriter.h"
#include "TestPaths.h"

using namespace Tarnet;
namespace fs = std::filesystem;

namespace {

// The tool's sound command.
ToolRun RunSoundTool(const std::string& arguments)
{
    // Prefixes the tool's "sound" command to the arguments.
    return RunDataTool("sound " + arguments);
}

class SoundTool : public DataToolTest
{
protected:
    // The 16-bit samples of a WAV file the tool wrote (its header is 44 bytes).
    std::vector<int16_t> WavSamples(const fs::path& path)
    {
        // The tool's WAV header is taken as 44 bytes; the samples after it are 16-bit
        // little-endian.
        std::string bytes = ReadFile(path);
        EXPECT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        std::vector<int16_t> samples((bytes.size() - 44) / 2);
        for (size_t i = 0; i < samples.size(); i++)
            samples[i] = int16_t(uint8_t(bytes[44 + 2 * i]) | (uint8_t(bytes[45 + 2 * i]) << 8));
        return samples;
    }
};

TEST_F(SoundTool, DecodesAnAIFFAndReportsItsLoop)
{
    // Two channels of 3 frames give 6 interleaved samples. Markers 1 and 2 sit at frames 1 and 3,
    // and the instrument's sustain loop (play mode 1) runs between those markers, hence "sustain
    // loop 1 3".
    std::vector<uint8_t> file = AIFFBuilder()
                                    .Common(2, 3, 16, 11025)
                                    .Markers({{1, 1}, {2, 3}})
                                    .Instrument(60, 1, 1, 2)
                                    .Sound(BigEndianSamples({1, -1, 2, -2, 300, -300}))
                                    .Build();
    WriteBytes(Root() / "loop.aiff", file);
    ToolRun run = RunSoundTool(Quoted(Root() / "loop.aiff") + " " + Quoted(Root() / "out.wav") +
                               " --spectrogram " + Quoted(Root() / "out.png"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Levels: peak 300 of 32768, RMS sqrt(180010 / 6) = 173.2.
    EXPECT_EQ(run.output,
              "rate 11025\nchannels 2\nframes 3\nsustain loop 1 3\npeak -40.8 rms -45.5 clipped 0\n");
    EXPECT_TRUE(fs::exists(Root() / "out.png"));
    EXPECT_EQ(WavSamples(Root() / "out.wav"), (std::vector<int16_t>{1, -1, 2, -2, 300, -300}));
}

TEST_F(SoundTool, DecodesASndResourceAsTheSoundManagerExpandsIt)
{
    Bytes resource;
    // A format 1 resource: one modifier (5, init 0) and one bufferCmd whose offset of 20 is the
    // length of these bytes.
    resource.U16(1).U16(1).U16(5).U32(0).U16(1).U16(0x8000 | bufferCmd).U16(0).U32(20);
    // A standard header with three offset-binary samples, 0x80, 0xFF and 0x00, which the WAV holds
    // as 0, 32512 and −32768.
    resource.U32(0).U32(3).U32(22050u << 16).U32(0).U32(0).U8(0).U8(60).U8(0x80).U8(0xFF).U8(0x00);
    ResourceForkWriter writer;
    writer.Add(OSTypeFrom("snd "), 128, resource.data);
    writer.WriteAppleDouble(Root() / "sounds.rsrc");

    ToolRun run = RunSoundTool(Quoted(Root() / "sounds") + " --snd 128 " + Quoted(Root() / "snd.wav"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "rate 22050\nchannels 1\nframes 3\npeak 0.0 rms -1.8 clipped 1\n");
    EXPECT_EQ(WavSamples(Root() / "snd.wav"), (std::vector<int16_t>{0, 32512, -32768}));

    // A missing resource id fails with exit code 1 and names the id.
    ToolRun missing = RunSoundTool(Quoted(Root() / "sounds") + " --snd 129 " + Quoted(Root() / "x.wav"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("no 'snd ' resource 129"), std::string::npos) << missing.output;
}

TEST_F(SoundTool, DamagedAndUnknownFilesFailWithAMessage)
{
    std::vector<uint8_t> file = AIFFBuilder().Common(1, 4, 16, 8000).Build();
    // Cutting 3 bytes leaves the COMM chunk shorter than its length field says.
    file.resize(file.size() - 3);
    WriteBytes(Root() / "short.aiff", file);
    ToolRun run = RunSoundTool(Quoted(Root() / "short.aiff") + " " + Quoted(Root() / "x.wav"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("short.aiff"), std::string::npos) << run.output;

    // The same bytes under a .wav name are refused by their name before they are parsed.
    WriteBytes(Root() / "sound.wav", file);
    run = RunSoundTool(Quoted(Root() / "sound.wav") + " " + Quoted(Root() / "x.wav"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("not named as a sound file"), std::string::npos) << run.output;

    // No arguments at all give exit code 2, unlike the 1 for bad input.
    EXPECT_EQ(RunSoundTool("").exitCode, 2);
}

} // namespace
