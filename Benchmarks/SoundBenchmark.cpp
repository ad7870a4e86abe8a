// The sound layer's costs: the mixer's share of one core for 40 looping stereo voices at 44.1 kHz
// whose pitch and pan change every callback (goal: under 2 %), the longest the mix waits for the
// game thread while a song starts (goal: under one 512-sample slice), and each decoder's speed in MB
// of input per second.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "DataForge/Writers/AudioWriters.h"
#include "DataForge/Writers/BigEndianWriter.h"
#include "Support/TempFolder.h"
#include "Tarnet/Files/Files.h"
#include "Tarnet/Sound/Codecs.h"
#include "Tarnet/Sound/Sound.h"
#include "Tarnet/Sound/SoundFiles.h"
#include "Tarnet/Streams/MemStream.h"
#include "Tarnet/Tarnet.h"
#include "Tarnet/cmixer/cmixer.h"

namespace {

constexpr int kOutputRate = 44100;
constexpr int kCallbackFrames = 1024; // what the device asks for at a time

std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

void MixFortyLoopingStereoVoices(benchmark::State& state)
{
    cmixer::OpenWithoutDevice(kOutputRate, true);
    cmixer::SetMasterGain(0.5);
    const bool interpolate = state.range(0) != 0;
    std::vector<uint8_t> pcm = NoiseBytes(2 * 2 * 22050, 40); // half a second of 16-bit stereo
    std::vector<std::unique_ptr<cmixer::WavStream>> voices;
    for (int i = 0; i < 40; i++) {
        auto voice = std::make_unique<cmixer::WavStream>();
        voice->Init(22050 + i * 500, 16, 2, i % 2, pcm);
        voice->SetLoop(true);
        voice->SetInterpolation(interpolate);
        voice->SetGain(0.3);
        voice->Play();
        voices.push_back(std::move(voice));
    }

    std::vector<int16_t> out(kCallbackFrames * 2);
    int tick = 0;
    for (auto _ : state) {
        // What the game thread does between callbacks: move every voice in pitch and pan.
        for (size_t i = 0; i < voices.size(); i++) {
            voices[i]->SetPitch(0.75 + 0.01 * double((tick + int(i) * 7) % 50));
            voices[i]->SetPan(-1.0 + 0.04 * double((tick + int(i) * 3) % 50));
        }
        cmixer::MixOutput(out.data(), int(out.size()));
        benchmark::DoNotOptimize(out.data());
        tick++;
    }
    // Seconds of CPU per second of audio, in percent.
    const double callbackSeconds = double(kCallbackFrames) / kOutputRate;
    state.counters["cpu_share_percent"] = benchmark::Counter(
        callbackSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    voices.clear();
    cmixer::CloseDevice();
}
BENCHMARK(MixFortyLoopingStereoVoices)->Arg(1)->Arg(0)->ArgName("interpolate")->Unit(benchmark::kMicrosecond);

// A song start as PlaySong makes it: the music channel stops, then plays a whole file copied into its
// voice. The song is three minutes of 44.1 kHz stereo (about 32 MB of samples) in AIFF, so that
// loading it costs little next to what the start does with the samples; an MP3 song goes through
// the same start once decoded. Meanwhile a second thread mixes 512-sample slices without pause, as
// a device that is always hungry would, over 40 looping effect voices, and times every slice: a
// slice that takes longer than the output time it holds (5.8 ms) is a gap the player hears. On a
// busy machine the scheduler also takes the core from the mixing thread now and then; those slices
// say nothing about the mutex, so they are counted apart (preempted_slices) and left out of the
// longest, which is then the mix plus the wait for the game thread's hold of the mutex.
void SongStartStallsTheMix(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    TempFolder folder;
    PCMSound song;
    song.channels = 2;
    song.sampleRate = kOutputRate;
    song.samples.resize(size_t(3 * 60 * kOutputRate * 2));
    for (size_t i = 0; i < song.samples.size(); i++)
        song.samples[i] = int16_t((i * 37) % 20000 - 10000);
    const std::filesystem::path songPath = folder.Path() / "song.aiff";
    WriteFileBytes(songPath, BuildAIFF(song));
    song.samples = {};

    Tarnet::Startup();
    cmixer::OpenWithoutDevice(kOutputRate, true);
    std::vector<uint8_t> pcm = NoiseBytes(2 * 2 * 22050, 41);
    std::vector<std::unique_ptr<cmixer::WavStream>> effects;
    for (int i = 0; i < 40; i++) {
        auto voice = std::make_unique<cmixer::WavStream>();
        voice->Init(22050 + i * 500, 16, 2, i % 2, pcm);
        voice->SetLoop(true);
        voice->SetGain(0.3);
        voice->Play();
        effects.push_back(std::move(voice));
    }
    Tarnet::SndChannelPtr music = nullptr;
    Tarnet::SndNewChannel(&music, Tarnet::sampledSynth, Tarnet::initStereo, nullptr);
    Tarnet::FSSpec spec = Tarnet::HostPathToFSSpec(songPath);

    std::atomic<bool> mixing{true};
    std::atomic<int64_t> longestNanos{0};
    std::atomic<int64_t> totalNanos{0};
    std::atomic<int64_t> slices{0};
    std::atomic<int64_t> preempted{0};
    std::thread audio([&] {
        std::vector<int16_t> out(cmixer::kSliceSamples);
        while (mixing.load(std::memory_order_relaxed)) {
            rusage before{};
            rusage after{};
            getrusage(RUSAGE_THREAD, &before);
            const Clock::time_point start = Clock::now();
            cmixer::MixOutput(out.data(), int(out.size()));
            const int64_t nanos =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
            getrusage(RUSAGE_THREAD, &after);
            if (after.ru_nivcsw != before.ru_nivcsw) {
                preempted.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            longestNanos.store(std::max(longestNanos.load(std::memory_order_relaxed), nanos),
                               std::memory_order_relaxed);
            totalNanos.fetch_add(nanos, std::memory_order_relaxed);
            slices.fetch_add(1, std::memory_order_relaxed);
        }
    });

    for (auto _ : state) {
        int16_t refNum = -1;
        Tarnet::FSpOpenDF(&spec, Tarnet::fsRdPerm, &refNum);
        Tarnet::SndStopFilePlay(music, true);
        if (Tarnet::SndStartFilePlay(music, refNum, 0, 0, nullptr, nullptr, nullptr, true) != Tarnet::noErr)
            state.SkipWithError("the song did not start");
        Tarnet::FSClose(refNum);
    }

    mixing = false;
    audio.join();
    const double sliceSeconds = double(cmixer::kSliceSamples / 2) / kOutputRate;
    state.counters["longest_slice_ms"] = double(longestNanos.load()) / 1e6;
    state.counters["mean_slice_ms"] =
        double(totalNanos.load()) / double(std::max<int64_t>(1, slices.load())) / 1e6;
    state.counters["slice_audio_ms"] = sliceSeconds * 1e3;
    state.counters["preempted_slices"] = double(preempted.load());
    effects.clear();
    Tarnet::Shutdown();
}
BENCHMARK(SongStartStallsTheMix)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void DecodeCodec(benchmark::State& state, Tarnet::OSType code, int channels)
{
    std::unique_ptr<Tarnet::Sound::Codec> codec = Tarnet::Sound::MakeCodec(code);
    const size_t packets = (1 << 20) / size_t(codec->BytesPerPacket() * channels);
    std::vector<uint8_t> input = NoiseBytes(packets * size_t(codec->BytesPerPacket() * channels), 7);
    if (code == Tarnet::OSTypeFrom("ima4")) {
        for (size_t i = 0; i < input.size(); i += 34)
            input[i + 1] &= 0x3F; // step indices within the table
    }
    std::vector<int16_t> output(packets * size_t(codec->SamplesPerPacket() * channels));
    for (auto _ : state) {
        codec->Decode(channels, input, output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK_CAPTURE(DecodeCodec, MACE3_stereo, Tarnet::OSTypeFrom("MAC3"), 2);
BENCHMARK_CAPTURE(DecodeCodec, IMA4_stereo, Tarnet::OSTypeFrom("ima4"), 2);
BENCHMARK_CAPTURE(DecodeCodec, ulaw, Tarnet::OSTypeFrom("ulaw"), 1);
BENCHMARK_CAPTURE(DecodeCodec, alaw, Tarnet::OSTypeFrom("alaw"), 1);

std::vector<uint8_t> ReferenceFile(const char* name)
{
    std::filesystem::path path =
        std::filesystem::path(__FILE__).parent_path() / "../Tests/Unit/Tarnet/Sound/Reference" / name;
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void DecodeMP3(benchmark::State& state)
{
    std::vector<uint8_t> file = ReferenceFile("tone-32000.mp3");
    if (file.empty()) {
        state.SkipWithError("reference MP3 missing");
        return;
    }
    for (auto _ : state) {
        Tarnet::Sound::DecodedMP3 decoded = Tarnet::Sound::DecodeMP3(file);
        benchmark::DoNotOptimize(decoded.samples.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(DecodeMP3);

void ReadAIFF(benchmark::State& state)
{
    std::vector<uint8_t> file = ReferenceFile("sweep-mono-22050.aiff");
    for (auto _ : state) {
        Tarnet::memstream stream(file.data(), file.size());
        Tarnet::Sound::SoundDescription description = Tarnet::Sound::ReadAIFF(stream);
        std::streamoff position = stream.tellg();
        std::vector<int16_t> samples = Tarnet::Sound::DecodeToPCM16(
            description, {file.data() + position, size_t(description.encodedLength)});
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(ReadAIFF);

} // namespace

BENCHMARK_MAIN();
