/*
 * Tests the built render tool end to end. runTool starts it as a child process, optionally through
 * a shell, and collects its exit code and combined output. Each fixture test works in its own
 * temporary folder, whose recursive listing before and after a run shows whether anything was
 * written or left behind. RenderMatchesProcessor compares the tool's render sample by sample with
 * a processor set up in this process by createHostPrepared. BadInput drives a table of failing
 * command lines over one shared set of damaged and hostile files. InterruptedRender forks and
 * calls the render function directly with a processor that signals its own process mid-render. The
 * remaining tests read back the response CSV and the demo summary and check them against
 * closed-form filter values.
 */
#include "HostileDocuments.h"
#include "InterruptCleanup.h"
#include "MiradelAudioProcessor.h"
#include "OfflineRender.h"
#include "TarnvelAudioProcessor.h"
#include "TestSupport.h"
#include "VeskonVersion.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The render tool as a user runs it: its files, messages and exit codes, and
// its output against the processors run here in the test, block by block.

namespace
{
// Comes from the VESKON_RENDER_TOOL definition given at compile time.
const juce::String toolPath (VESKON_RENDER_TOOL);

struct ToolRun
{
    // -1 when the process could not be started, in which case output holds the failed command
    // line.
    int exitCode;
    juce::String output;
};

/** Runs the tool with `arguments`, after `shellSetUp` in a shell if given. */
ToolRun runTool (const juce::StringArray& arguments, const juce::String& shellSetUp = {})
{
    juce::StringArray command;

    if (shellSetUp.isNotEmpty())
        command.addArray ({ "/bin/sh", "-c", shellSetUp + "; exec \"$0\" \"$@\"" });

    command.add (toolPath);
    command.addArray (arguments);

    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start " + command.joinIntoString (" ") };

    // Reads all output before waiting, so a tool that writes more than a pipe holds cannot block.
    // The wait is capped at 120 seconds.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    return { (int) process.getExitCode(), output };
}

struct Audio
{
    juce::AudioBuffer<float> samples;
    // Left at zero, with an empty buffer, when the file could not be opened as audio.
    double sampleRate = 0.0;
    int bitDepth = 0;
};

void writeAudio (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, int bitDepth)
{
    // Deleted first because a JUCE FileOutputStream on an existing file writes from its end, which
    // would leave stale data behind.
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), sampleRate, (unsigned int) samples.getNumChannels(), bitDepth, {}, 0));
    // ASSERT in a void helper returns only from the helper, so a failed write leaves the calling
    // test running on a missing or partial file.
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()));
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, int bitDepth)
{
    juce::WavAudioFormat wav;
    writeAudio (wav, file, samples, sampleRate, bitDepth);
}

Audio readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    Audio audio;

    if (reader == nullptr)
        return audio;

    audio.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Reads the whole file into the buffer starting at sample 0, so an unreadable file yields an
    // empty Audio.
    reader->read (&audio.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    audio.sampleRate = reader->sampleRate;
    audio.bitDepth = (int) reader->bitsPerSample;
    return audio;
}

/** A WAV file written byte by byte: RIFF, a plain format chunk and the data
    as given, so that a test can make what JUCE's writer cannot (32-bit
    integer, 64-bit float) or what no writer should (a damaged header). */
juce::MemoryBlock makeWavBytes (int formatCode, int numChannels, int bitsPerSample, const juce::MemoryBlock& data, juce::uint32 declaredDataBytes)
{
    juce::MemoryOutputStream out;
    // Bytes per frame. For 2 channels at 16 bits it is 4, which makes the byte rate 44100 × 4 =
    // 176400.
    const auto frameBytes = numChannels * bitsPerSample / 8;
    out.write ("RIFF", 4);
    // RIFF size uses the data actually present, while the data chunk's size field below uses
    // declaredDataBytes. A caller can make the two disagree.
    out.writeInt ((int) (36 + data.getSize()));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    // WAVE format code: 1 is integer PCM and 3 is IEEE float, the two used here for valid files.
    out.writeShort ((short) formatCode);
    out.writeShort ((short) numChannels);
    // The sample rate is always 44100, whatever the caller's data.
    out.writeInt (44100);
    out.writeInt (44100 * frameBytes);
    out.writeShort ((short) frameBytes);
    out.writeShort ((short) bitsPerSample);
    out.write ("data", 4);
    out.writeInt ((int) declaredDataBytes);
    out.write (data.getData(), data.getSize());
    return out.getMemoryBlock();
}

/** Noise with a strong low tone under it, so that every filter has work to do,
    ending abruptly so that the filters ring on after it. */
juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, juce::uint32 seed)
{
    juce::AudioBuffer<float> signal (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto noise = testing_support::makeNoise (numSamples, seed + (juce::uint32) channel, 0.3f);

        for (int i = 0; i < numSamples; ++i)
            signal.setSample (channel, i, noise[(size_t) i] + 0.5f * std::sin (0.004f * (float) (i * (channel + 1))));
    }

    return signal;
}

/** A temporary folder per test. */
class RenderToolTest : public ::testing::Test
{
protected:
    RenderToolTest()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("veskon-render-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        folder.createDirectory();
    }

    // Removes the folder and everything the tool wrote into it, even when the test failed.
    ~RenderToolTest() override { folder.deleteRecursively(); }

    juce::String path (const juce::String& name) const { return folder.getChildFile (name).getFullPathName(); }

    /** Every file in the folder, hidden ones included, with its size. */
    std::map<juce::String, juce::int64> listing() const
    {
        std::map<juce::String, juce::int64> files;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            files[file.getRelativePathFrom (folder)] = file.getSize();

        return files;
    }

    const juce::File folder;
};

//==============================================================================
/** The orders in which real hosts hand a plug-in its settings. */
enum class HostOrder
{
    /** Opening a project: the state comes back, then the prepare step. */
    restoreBeforePrepare,
    /** Inserting a plug-in: the prepare step, then the user sets values. */
    setAfterPrepare
};

struct InProcessCase
{
    const char* product;
    int numChannels;
    int blockSize;
    // Command-line --set arguments for the tool, in the tool's own name=value text.
    std::vector<const char*> settings;
    /** The same settings as values placed inside each step, chosen here rather
        than read back from the parameters. */
    std::vector<float> values;
    HostOrder order;
};

std::ostream& operator<< (std::ostream& out, const InProcessCase& c)
{
    return out << c.product << " " << c.numChannels << " ch, block " << c.blockSize;
}

class RenderMatchesProcessor : public RenderToolTest, public ::testing::WithParamInterface<InProcessCase>
{
};

std::unique_ptr<veskon::VK_AudioProcessor> createProcessor (const juce::String& product)
{
    if (product == "miradel")
        return std::make_unique<MiradelAudioProcessor>();
    // Any name other than "miradel" yields Tarnvel.
    return std::make_unique<TarnvelAudioProcessor>();
}

/** A processor set up the way a host does it, then run on a second of
    silence, as a host's engine runs before the user starts playback; nullptr
    if it refuses the case's channels. */
std::unique_ptr<veskon::VK_AudioProcessor> createHostPrepared (const InProcessCase& c, double sampleRate)
{
    auto processor = createProcessor (c.product);
    const auto layout = c.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    // Refuses the case when the product does not accept the layout. The caller then gets nullptr
    // and a recorded failure, but the test keeps running.
    if (! processor->setBusesLayout ({ { layout }, { layout } }))
    {
        ADD_FAILURE() << c.product << " refuses " << c.numChannels << " channels";
        return nullptr;
    }
    const auto& parameters = processor->getVeskonParameters();

    if (c.order == HostOrder::restoreBeforePrepare)
    {
        // The project's state chunk, written here attribute by attribute.
        juce::XmlElement state (processor->getProductInfo().stateRootName);
        for (int index = 0; index < (int) c.values.size(); ++index)
            state.setAttribute (parameters[index]->getName (100).removeCharacters (" "), (double) c.values[(size_t) index]);

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (state, chunk);
        // The state is restored before prepareToPlay in this order, and the values are set after
        // it in the other, so a processor that handles only one order fails the comparison.
        processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
        processor->prepareToPlay (sampleRate, c.blockSize);
    }
    else
    {
        processor->prepareToPlay (sampleRate, c.blockSize);
        for (int index = 0; index < (int) c.values.size(); ++index)
            parameters[index]->setValueNotifyingHost (c.values[(size_t) index]);
    }

    juce::AudioBuffer<float> silence (c.numChannels, c.blockSize);
    juce::MidiBuffer midi;

    // Processes whole blocks until at least a second has passed. At 44100 Hz with 256-sample
    // blocks that is 173 blocks, or 44288 samples.
    for (int done = 0; done < (int) sampleRate; done += c.blockSize)
    {
        silence.clear();
        processor->processBlock (silence, midi);
    }

    return processor;
}
} // namespace

TEST_P (RenderMatchesProcessor, FromTheFirstSample)
{
    const auto c = GetParam();
    constexpr double sampleRate = 44100.0;
    const auto input = makeSignal (c.numChannels, 30000, 7);
    writeWav (folder.getChildFile ("in.wav"), input, sampleRate, 32);

    // The input is a 32-bit file, so the render's output must come back at the same depth and
    // rate, as checked below.
    juce::StringArray arguments { "render", c.product, path ("in.wav"), "-o", path ("out.wav"), "--block", juce::String (c.blockSize), "--quiet" };
    for (const auto* setting : c.settings)
        arguments.addArray ({ "--set", setting });

    const auto run = runTool (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto rendered = readAudio (folder.getChildFile ("out.wav"));
    ASSERT_EQ (rendered.samples.getNumChannels(), c.numChannels);
    EXPECT_EQ (rendered.sampleRate, sampleRate);
    EXPECT_EQ (rendered.bitDepth, 32);
    const int length = rendered.samples.getNumSamples();
    // The tool's output is longer than its input because it keeps writing the filter's decay after
    // the input ends.
    ASSERT_GT (length, input.getNumSamples()) << "the filter's decay goes on after the input";

    // The same signal, with silence after it to the rendered length, block by block.
    const auto processor = createHostPrepared (c, sampleRate);
    ASSERT_NE (processor, nullptr);
    // Expected output starts as the input followed by zeros up to the rendered length, processed
    // in place.
    juce::AudioBuffer<float> expected (c.numChannels, length);
    expected.clear();
    for (int channel = 0; channel < c.numChannels; ++channel)
        expected.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += c.blockSize)
    {
        // Wraps the expected buffer's own channel pointers from sample start, so processing writes
        // straight into it. The last block is shortened: a length of 30500 with 1000-sample blocks
        // ends with 500 samples.
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), c.numChannels, start, juce::jmin (c.blockSize, length - start));
        processor->processBlock (block, midi);
    }

    for (int channel = 0; channel < c.numChannels; ++channel)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (rendered.samples.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;

    for (int channel = 0; channel < c.numChannels; ++channel)
        EXPECT_LT (rendered.samples.getMagnitude (channel, length - 1000, 1000), 1.0e-5f) << "the decay has died away at the end";
}

INSTANTIATE_TEST_SUITE_P (
    RenderTool,
    RenderMatchesProcessor,
    ::testing::Values (
        InProcessCase { "miradel", 2, 256, { "Mute Mid=Off", "Type=Bessel", "Frequency=100Hz", "Slope=24dB" }, { 0.0f, 1.0f, 5.0f / 11.0f, 1.0f }, HostOrder::restoreBeforePrepare },
        InProcessCase { "miradel", 2, 1000, { "SOLO=On", "type=butterworth", "FFREQ=1 kHz", "Slope=0" }, { 1.0f, 0.0f, 1.0f, 0.0f }, HostOrder::setAfterPrepare },
        InProcessCase { "miradel", 2, 64, { "Type=Butterworth", "Frequency=470Hz", "Slope=24dB" }, { 0.0f, 0.0f, 9.0f / 11.0f, 1.0f }, HostOrder::setAfterPrepare },
        InProcessCase { "tarnvel", 1, 100, { "Bypass=Off", "Type=Butterworth", "Frequency=47Hz", "Slope=18 dB" }, { 0.0f, 0.0f, 3.5f / 11.0f, 2.5f / 3.0f }, HostOrder::restoreBeforePrepare },
        InProcessCase { "tarnvel", 2, 4096, { "FBYP=0", "Type=1", "Frequency=12Hz", "Slope=24dB" }, { 0.0f, 1.0f, 0.5f / 11.0f, 1.0f }, HostOrder::setAfterPrepare }));

TEST_F (RenderToolTest, SeveralFilesInParallelEqualTheFilesRenderedOneByOne)
{
    // Four inputs differing in channel count, length, sample rate (44.1, 48 and 96 kHz) and bit
    // depth (32, 24 and 16).
    const juce::StringArray names { "a.wav", "b.wav", "c.wav", "d.wav" };
    writeWav (folder.getChildFile ("a.wav"), makeSignal (2, 40000, 1), 44100.0, 32);
    writeWav (folder.getChildFile ("b.wav"), makeSignal (1, 25000, 2), 48000.0, 24);
    writeWav (folder.getChildFile ("c.wav"), makeSignal (2, 10000, 3), 96000.0, 16);
    writeWav (folder.getChildFile ("d.wav"), makeSignal (2, 33333, 4), 44100.0, 24);
    const juce::StringArray settings { "--set", "Frequency=220Hz", "--set", "Slope=12dB", "--set", "Type=Bessel", "--set", "Bypass=Off", "--block", "333", "--quiet" };

    juce::StringArray together { "render", "tarnvel" };
    for (const auto& name : names)
        together.add (path (name));
    // Several inputs with one output name: each rendered file lands inside the "together" folder
    // under its input's name.
    together.addArray ({ "-o", path ("together") });
    together.addArray (settings);
    const auto run = runTool (together);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const auto& name : names)
    {
        juce::StringArray alone { "render", "tarnvel", path (name), "-o", path ("alone-" + name) };
        alone.addArray (settings);
        ASSERT_EQ (runTool (alone).exitCode, 0);

        const auto parallelFile = folder.getChildFile ("together").getChildFile (name);
        ASSERT_TRUE (parallelFile.existsAsFile()) << name;
        // Byte-identical content to the single-file render, so running files side by side does not
        // change a single sample.
        EXPECT_TRUE (parallelFile.hasIdenticalContentTo (folder.getChildFile ("alone-" + name))) << name;
        EXPECT_EQ (readAudio (parallelFile).bitDepth, readAudio (folder.getChildFile (name)).bitDepth) << "bit depth kept";
        EXPECT_EQ (readAudio (parallelFile).sampleRate, readAudio (folder.getChildFile (name)).sampleRate) << "sample rate kept";
    }
}

TEST_F (RenderToolTest, AiffComesOutAsAiffWithTheSameAudioAsWav)
{
    const auto signal = makeSignal (2, 20000, 21);
    juce::AiffAudioFormat aiff;
    writeAudio (aiff, folder.getChildFile ("in.aiff"), signal, 48000.0, 24);
    writeWav (folder.getChildFile ("in.wav"), signal, 48000.0, 24);
    // No --block is given, so both renders use the tool's default block size.
    const juce::StringArray settings { "--set", "Frequency=68Hz", "--set", "Slope=24dB", "--set", "Type=Butterworth", "--set", "Bypass=Off", "--quiet" };

    for (const auto* name : { "in.aiff", "in.wav" })
    {
        juce::StringArray arguments { "render", "tarnvel", path (name), "-o", path (juce::String ("out-") + name) };
        arguments.addArray (settings);
        const auto run = runTool (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    const auto fromAiff = readAudio (folder.getChildFile ("out-in.aiff"));
    const auto fromWav = readAudio (folder.getChildFile ("out-in.wav"));
    EXPECT_EQ (fromAiff.bitDepth, 24);
    EXPECT_EQ (fromAiff.sampleRate, 48000.0);
    ASSERT_EQ (fromAiff.samples.getNumSamples(), fromWav.samples.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < fromWav.samples.getNumSamples(); ++i)
            ASSERT_EQ (fromAiff.samples.getSample (channel, i), fromWav.samples.getSample (channel, i)) << "channel " << channel << ", sample " << i;

    // AIFF has no 32-bit float samples: refused before anything is written.
    writeWav (folder.getChildFile ("float.wav"), signal, 48000.0, 32);
    const auto refused = runTool ({ "render", "tarnvel", path ("float.wav"), "-o", path ("float.aiff") });
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_TRUE (refused.output.contains ("cannot hold the 32-bit audio")) << refused.output;
    // The refusal must come before any output file is created.
    EXPECT_FALSE (folder.getChildFile ("float.aiff").exists());
}

TEST_F (RenderToolTest, ThirtyTwoBitIntegerComesOutAsThirtyTwoBitInteger)
{
    // Integers well inside the range, so that float's 24-bit mantissa holds them.
    const auto signal = makeSignal (2, 20000, 31);
    juce::MemoryOutputStream data;
    for (int i = 0; i < signal.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            data.writeInt ((int) std::lround (signal.getSample (channel, i) * 0.5f * 8388608.0f) * 256);
    // Written by hand as integer PCM (format code 1) at 32 bits, two channels, with the header's
    // size matching the data.
    const auto bytes = makeWavBytes (1, 2, 32, data.getMemoryBlock(), (juce::uint32) data.getDataSize());
    ASSERT_TRUE (folder.getChildFile ("int32.wav").replaceWithData (bytes.getData(), bytes.getSize()));
    // Read back as float and written out again as 32-bit float, giving a second input with the
    // same audio for the float-path render.
    const auto asFloat = readAudio (folder.getChildFile ("int32.wav"));
    writeWav (folder.getChildFile ("float32.wav"), asFloat.samples, 44100.0, 32);

    for (const auto* name : { "int32.wav", "float32.wav" })
    {
        const auto run = runTool ({ "render", "tarnvel", path (name), "-o", path (juce::String ("out-") + name), "--set", "Frequency=100Hz", "--quiet" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (folder.getChildFile ("out-int32.wav")));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    // The output must stay integer PCM, not turn into float at the same bit depth.
    EXPECT_FALSE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->sampleRate, 44100.0);

    // The same audio as the float render, within float's precision (the read-back rounds).
    const auto fromInteger = readAudio (folder.getChildFile ("out-int32.wav"));
    const auto fromFloat = readAudio (folder.getChildFile ("out-float32.wav"));
    ASSERT_EQ (fromInteger.samples.getNumSamples(), fromFloat.samples.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < fromFloat.samples.getNumSamples(); ++i)
            ASSERT_NEAR (fromInteger.samples.getSample (channel, i), fromFloat.samples.getSample (channel, i), 1.0e-7) << "channel " << channel << ", sample " << i;
}

TEST_F (RenderToolTest, AifcInputIsReadAndAFolderNameEndingInASlashIsCreated)
{
    juce::AiffAudioFormat aiff;
    writeAudio (aiff, folder.getChildFile ("in.aif"), makeSignal (2, 5000, 41), 48000.0, 16);
    // The same AIFF bytes under an .aifc extension, so only the name differs from the first input.
    ASSERT_TRUE (folder.getChildFile ("in.aif").copyFileTo (folder.getChildFile ("take.aifc")));

    // The trailing slash names a folder that does not exist yet. The tool creates it and names the
    // file after the input.
    const auto intoFolder = runTool ({ "render", "tarnvel", path ("in.aif"), "-o", path ("new folder") + "/", "--quiet" });
    ASSERT_EQ (intoFolder.exitCode, 0) << intoFolder.output;
    EXPECT_TRUE (folder.getChildFile ("new folder/in.aif").existsAsFile());

    const auto fromAifc = runTool ({ "render", "tarnvel", path ("take.aifc"), "-o", path ("take.aif"), "--quiet" });
    ASSERT_EQ (fromAifc.exitCode, 0) << fromAifc.output;
    // Both renders start from the same bytes, so their outputs must match byte for byte whatever
    // the input's extension.
    EXPECT_TRUE (folder.getChildFile ("take.aif").hasIdenticalContentTo (folder.getChildFile ("new folder/in.aif")));
}

TEST_F (RenderToolTest, EmptyOutputNameIsAUsageError)
{
    writeWav (folder.getChildFile ("in.wav"), makeSignal (2, 1000, 51), 44100.0, 16);

    // Through the shell, which passes the empty argument on as typed.
    for (const auto& command : { juce::StringArray { "response", "tarnvel", "-o" }, juce::StringArray { "render", "tarnvel", path ("in.wav"), "-o" },
                                 juce::StringArray { "demo", "-o" } })
    {
        // set -- "$@" '' appends an empty argument after the trailing -o, so the tool receives an
        // empty output name. cd puts the working directory in the test folder.
        const auto run = runTool (command, "cd '" + folder.getFullPathName() + "'; set -- \"$@\" ''");
        EXPECT_EQ (run.exitCode, 2) << command.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains ("--output: an empty name")) << run.output;
    }

    // Only in.wav remains in the folder, and no file named after the folder with a .png extension
    // appears beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing written, here or beside the folder";
    EXPECT_FALSE (folder.withFileExtension ("png").exists());
}

TEST_F (RenderToolTest, VersionIsTheBuildsOwnAndNeedsNoCommand)
{
    const auto run = runTool ({ "--version" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // The whole output, trimmed, is exactly the tool name, a space and the build's full version
    // string.
    EXPECT_EQ (run.output.trim(), juce::String ("veskon-render ") + veskon::version::full);
}

TEST_F (RenderToolTest, SwitchBetweenZeroAndOneIsOnInTheSoundAndInTheLabel)
{
    const auto run = runTool ({ "response", "tarnvel", "-o", path ("half"), "--set", "Bypass=0.5", "--set", "Frequency=1kHz" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Checks the curve's label and its measured level at the cutoff together in a single line of
    // output.
    EXPECT_TRUE (run.output.contains ("Butterworth 1kHz 12dB Bypass: 0.00 dB at the cutoff")) << run.output;
}

//==============================================================================
namespace
{
struct BadInputCase
{
    const char* name;
    std::vector<const char*> arguments;
    // 1 for failures met while working on the files, 2 for errors in the command line itself, as
    // the table below uses them.
    int expectedExitCode;
    // Matched as a substring anywhere in the tool's combined output.
    const char* expectedMessage;
    /** Run under a file-size limit, as on a full disk. */
    bool fullDisk = false;
};

std::ostream& operator<< (std::ostream& out, const BadInputCase& c)
{
    return out << c.name;
}

class BadInput : public RenderToolTest, public ::testing::WithParamInterface<BadInputCase>
{
};
} // namespace

TEST_P (BadInput, GivesItsMessageAndExitCodeAndLosesNothing)
{
    const auto c = GetParam();
    // Every case starts from the same full set of files, even those it does not use, so the
    // listing check covers them all.
    writeWav (folder.getChildFile ("stereo.wav"), makeSignal (2, 44100, 11), 44100.0, 32);
    writeWav (folder.getChildFile ("mono.wav"), makeSignal (1, 4410, 12), 44100.0, 16);
    writeWav (folder.getChildFile ("existing.wav"), makeSignal (2, 500, 13), 44100.0, 16);
    folder.getChildFile ("garbage.wav").replaceWithText ("RIFF, but not really a wave file");
    folder.getChildFile ("tarnvel.vkp").replaceWithText ("<?xml version=\"1.0\"?> <Tarnvel_Preset Frequency=\"1.0\"/>");

    for (const auto& document : testing_support::hostileDocuments())
    {
        const auto text = document.make ("Tarnvel_Preset", "Frequency=\"1.0\"");
        // Each hostile preset is written as a file named after its document kind with a .vkp
        // extension.
        folder.getChildFile (juce::String (document.name) + ".vkp").replaceWithData (text.data(), text.size());
    }

    for (const auto kind : { testing_support::HostilePath::fifo, testing_support::HostilePath::symlinkToDevZero })
        testing_support::makeHostilePath (folder.getChildFile (juce::String (testing_support::describe (kind)) + ".vkp"), kind);

    // Audio files that are damaged, in formats the tool does not read, or not files at all.
    juce::MemoryBlock stereoBytes;
    folder.getChildFile ("stereo.wav").loadFileAsData (stereoBytes);
    // Keeps the first two thirds of the bytes, cutting the audio data part way through.
    folder.getChildFile ("cut.wav").replaceWithData (stereoBytes.getData(), stereoBytes.getSize() * 2 / 3);
    const auto dataTag = std::string (static_cast<const char*> (stereoBytes.getData()), stereoBytes.getSize()).find ("data");
    // Keeps the "data" tag and its 4-byte size field but no sample bytes, so the file holds 0
    // frames while claiming more.
    folder.getChildFile ("cut-after-data.wav").replaceWithData (stereoBytes.getData(), dataTag + 8);
    folder.getChildFile ("cut-in-header.wav").replaceWithData (stereoBytes.getData(), 40);
    // Claims far more data than the 192000 zero bytes present. At 4 bytes per frame those hold
    // 48000 frames, the number the expected message names.
    auto claimsTwoGigabytes = makeWavBytes (1, 2, 16, juce::MemoryBlock (192000, true), 0x7ffffff0u);
    folder.getChildFile ("claims-2GB.wav").replaceWithData (claimsTwoGigabytes.getData(), claimsTwoGigabytes.getSize());
    // Format code 3 with 64-bit samples: a valid header for double-precision float data.
    auto doubles = makeWavBytes (3, 2, 64, juce::MemoryBlock (16000, true), 16000);
    folder.getChildFile ("double.wav").replaceWithData (doubles.getData(), doubles.getSize());
    auto compressed = makeWavBytes (0x55, 2, 16, juce::MemoryBlock (4000, true), 4000);
    folder.getChildFile ("mp3-in.wav").replaceWithData (compressed.getData(), compressed.getSize());
    folder.getChildFile ("a folder.wav").createDirectory();
    folder.getChildFile ("existing folder").createDirectory();
    testing_support::makeHostilePath (folder.getChildFile ("fifo.wav"), testing_support::HostilePath::fifo);

    juce::MemoryBlock existingContent;
    folder.getChildFile ("existing.wav").loadFileAsData (existingContent);
    // Taken after every input file exists, so any file the tool creates, finishes or leaves
    // half-written shows up as a difference.
    const auto before = listing();

    juce::StringArray arguments;
    // "@name" is a file in the test's folder; a trailing slash stays, as a user would type it.
    for (const auto* argument : c.arguments)
    {
        const juce::String text (argument);
        // "@name" becomes a full path inside the folder. A trailing "/" is added again, since the
        // full path does not keep it.
        arguments.add (text.startsWith ("@") ? path (text.substring (1)) + (text.endsWith ("/") ? "/" : "") : text);
    }

    // An ignored SIGXFSZ turns the limit into a failing write, as ENOSPC would.
    const auto run = runTool (arguments, c.fullDisk ? "ulimit -f 64; trap '' XFSZ" : "");

    EXPECT_EQ (run.exitCode, c.expectedExitCode) << run.output;
    EXPECT_TRUE (run.output.contains (c.expectedMessage)) << run.output;
    // Holds on success paths too: every case here is expected to fail, and a failure must leave
    // the folder exactly as it was.
    EXPECT_EQ (listing(), before) << "no partial output, no temporary file left behind";

    juce::MemoryBlock existingAfter;
    folder.getChildFile ("existing.wav").loadFileAsData (existingAfter);
    // Compares bytes, not just size, so even a same-length overwrite of the existing file is
    // caught.
    EXPECT_TRUE (existingAfter == existingContent) << "the existing output is untouched";
}

INSTANTIATE_TEST_SUITE_P (
    RenderTool,
    BadInput,
    ::testing::Values (
        BadInputCase { "MissingInput", { "render", "tarnvel", "@nothing.wav", "-o", "@out.wav" }, 1, "no such file" },
        BadInputCase { "UnreadableInput", { "render", "tarnvel", "@garbage.wav", "-o", "@out.wav" }, 1, "not a WAV or AIFF file" },
        BadInputCase { "InputCutShort", { "render", "tarnvel", "@cut.wav", "-o", "@out.wav" }, 1, "cut short or is damaged" },
        BadInputCase { "InputCutAfterTheDataChunkHeader", { "render", "tarnvel", "@cut-after-data.wav", "-o", "@out.wav" }, 1, "but the file holds only 0 frames" },
        BadInputCase { "InputCutInsideTheHeader", { "render", "tarnvel", "@cut-in-header.wav", "-o", "@out.wav" }, 1, "header is cut short" },
        BadInputCase { "DataChunkClaimsTwoGigabytes", { "render", "tarnvel", "@claims-2GB.wav", "-o", "@out.wav" }, 1, "holds only 48000 frames" },
        BadInputCase { "SixtyFourBitFloatWav", { "render", "tarnvel", "@double.wav", "-o", "@out.wav" }, 1, "64-bit floating-point WAV, which the tool does not read" },
        BadInputCase { "CompressedWav", { "render", "tarnvel", "@mp3-in.wav", "-o", "@out.wav" }, 1, "WAV with format code 0x55" },
        BadInputCase { "FolderAsInput", { "render", "tarnvel", "@a folder.wav", "-o", "@out.wav" }, 1, "is a folder, not an audio file" },
        BadInputCase { "FifoAsInput", { "render", "tarnvel", "@fifo.wav", "-o", "@out.wav" }, 1, "not a regular file" },
        BadInputCase { "BlockSizeInOctal", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--block", "010" }, 2, "not a plain decimal whole number" },
        BadInputCase { "BlockSizeInHex", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--block", "0x10" }, 2, "not a plain decimal whole number" },
        BadInputCase { "ValueInHex", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--set", "Frequency=0x1" }, 2, "unknown value \"0x1\"" },
        BadInputCase { "ValueNaN", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--set", "Frequency=nan" }, 2, "unknown value \"nan\"" },
        BadInputCase { "ValueWithLeadingZero", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--set", "Frequency=00.5" }, 2, "unknown value \"00.5\"" },
        BadInputCase { "RateNaN", { "response", "tarnvel", "-o", "@response", "--rate", "nan" }, 2, "not a plain decimal number" },
        BadInputCase { "RateInHex", { "response", "tarnvel", "-o", "@response", "--rate", "0xBB80" }, 2, "not a plain decimal number" },
        BadInputCase { "ResponseIntoAFolder", { "response", "tarnvel", "-o", "@existing folder" }, 2, "is a folder; name the output file" },
        BadInputCase { "ResponseIntoANewFolderName", { "response", "tarnvel", "-o", "@new folder/" }, 2, "is a folder; name the output file" },
        BadInputCase { "UnsupportedOutputFormat", { "render", "tarnvel", "@stereo.wav", "-o", "@out.mp3" }, 2, "unsupported output format" },
        BadInputCase { "UnknownParameter", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--set", "Resonance=On" }, 2, "unknown parameter \"Resonance\"" },
        BadInputCase { "UnknownValueText", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--set", "Type=Chebyshev" }, 2, "unknown value \"Chebyshev\"" },
        BadInputCase { "ValueOutOfRange", { "render", "miradel", "@stereo.wav", "-o", "@out.wav", "--set", "Frequency=1.5" }, 2, "out of range" },
        BadInputCase { "ExistingOutputWithoutForce", { "render", "tarnvel", "@stereo.wav", "-o", "@existing.wav" }, 2, "already exists; add --force" },
        BadInputCase { "MonoIntoMiradel", { "render", "miradel", "@mono.wav", "-o", "@out.wav" }, 1, "takes stereo files only" },
        BadInputCase { "PresetOfTheOtherProduct", { "render", "miradel", "@stereo.wav", "-o", "@out.wav", "--preset", "@tarnvel.vkp" }, 1, "not a Miradel preset" },
        BadInputCase { "PresetWithAProcessingInstruction", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--preset", "@ProcessingInstructionBeforeText.vkp" }, 1, "holds a processing instruction" },
        BadInputCase { "PresetNestedDeep", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--preset", "@NestedFiveThousandDeep.vkp" }, 1, "nest deeper than 16 levels" },
        BadInputCase { "PresetNestedTooDeepForJuce", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--preset", "@NestedOneHundredThousandDeep.vkp" }, 1, "larger than 64 KB" },
        BadInputCase { "PresetNamingAnExternalFile", { "response", "tarnvel", "-o", "@response", "--preset", "@ExternalEntityNamingADevice.vkp" }, 1, "declares a document type" },
        BadInputCase { "PresetCutShort", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--preset", "@CutInsideAnAttribute.vkp" }, 1, "not well-formed XML" },
        BadInputCase { "PresetIsAFifo", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--preset", "@Fifo.vkp" }, 1, "not a regular file" },
        BadInputCase { "PresetIsDevZero", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--preset", "@SymlinkToDevZero.vkp" }, 1, "not a regular file" },
        BadInputCase { "BlockSizeZero", { "render", "tarnvel", "@stereo.wav", "-o", "@out.wav", "--block", "0" }, 2, "--block" },
        BadInputCase { "NoProduct", { "render", "@stereo.wav", "-o", "@out.wav" }, 2, "product" },
        BadInputCase { "FullDisk", { "render", "tarnvel", "@stereo.wav", "-o", "@existing.wav", "--force" }, 1, "could not write", true },
        BadInputCase { "FullDiskForResponse", { "response", "tarnvel", "-o", "@response", "--all-slopes", "--both-types" }, 1, "could not write", true }));

//==============================================================================
namespace
{
/** Miradel, interrupting its own process the moment it processes a block
    while the render's temporary file already holds audio: the signal then
    lands inside the render, before its end, on any machine at any speed. */
class InterruptingMiradel : public MiradelAudioProcessor
{
public:
    InterruptingMiradel (const juce::File& folderToWatch, int signalToSend)
        : folder (folderToWatch),
          signalNumber (signalToSend)
    {
    }

protected:
    void processBlockWithHostBypass (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept override
    {
        MiradelAudioProcessor::processBlockWithHostBypass (buffer, hostBypassed);

        // Signals only once a temporary file beside the target existing.wav holds data. The file
        // check runs after the block is processed, so the signal arrives between blocks.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, ".existing_temp*"))
            if (file.getSize() > 0)
                ::kill (::getpid(), signalNumber);
    }

private:
    const juce::File folder;
    const int signalNumber;
};

class InterruptedRender : public RenderToolTest, public ::testing::WithParamInterface<int>
{
};
} // namespace

TEST_P (InterruptedRender, RemovesItsTemporaryFileAndEndsByTheSignal)
{
    const int signalNumber = GetParam();

    // Ten seconds of stereo silence, stored sparsely: several of the render's chunks,
    // so the temporary file holds the first while the input is still being read.
    constexpr juce::uint32 dataBytes = 48000u * 10u * 4u;
    const auto header = makeWavBytes (1, 2, 16, {}, dataBytes);
    const auto input = folder.getChildFile ("long.wav");
    ASSERT_TRUE (input.replaceWithData (header.getData(), header.getSize()));
    // Extends the file past the header with zero bytes, giving the full declared data length
    // without writing it.
    ASSERT_EQ (::truncate (input.getFullPathName().toRawUTF8(), (off_t) (header.getSize() + dataBytes)), 0);
    writeWav (folder.getChildFile ("existing.wav"), makeSignal (2, 500, 13), 44100.0, 16);
    const auto before = listing();

    // The tool's render and its handlers in a child process, which the signal ends.
    std::fflush (nullptr);
    const auto pid = ::fork();
    ASSERT_GE (pid, 0);

    if (pid == 0)
    {
        // As from a shell: the signals' default actions, none of them blocked.
        sigset_t handled;
        sigemptyset (&handled);

        for (const int handledSignal : { SIGINT, SIGTERM, SIGHUP })
        {
            // Restores default actions and unblocks these signals, so any setting inherited from
            // the test runner cannot stop the signal from ending the child.
            std::signal (handledSignal, SIG_DFL);
            sigaddset (&handled, handledSignal);
        }

        ::sigprocmask (SIG_UNBLOCK, &handled, nullptr);
        // Installed before the render, so the signal that InterruptingMiradel raises is handled
        // while the temporary file exists.
        veskon::render::InterruptCleanup::install();

        InterruptingMiradel processor (folder, signalNumber);
        veskon::render::RenderSettings settings;
        settings.product = veskon::render::Product::miradel;
        std::atomic<juce::int64> samplesDone { 0 };
        // The target existing.wav already exists. An interrupted render must leave it untouched
        // and remove its temporary file.
        const auto problem = veskon::render::renderFile (processor, settings, input, folder.getChildFile ("existing.wav"), 512, samplesDone);
        std::cerr << "the render ended by itself: " << (problem ? problem.message : "no problem") << std::endl;
        // Exits with 3 without running destructors or exit handlers, so the parent sees a normal
        // exit rather than a signal and the test fails.
        std::_Exit (3);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    ASSERT_TRUE (WIFSIGNALED (status)) << "the child exited with code " << WEXITSTATUS (status) << " instead";
    // The child must end by the same signal, not by an exit code after catching it.
    EXPECT_EQ (WTERMSIG (status), signalNumber) << "a shell reports " << 128 + signalNumber;

    // Compares the folder only after the child has ended, so whatever cleanup it managed has
    // already happened.
    EXPECT_EQ (listing(), before) << "the temporary file is gone and the target untouched";
}

// Each of the three handled signals is one test, named after the signal.
INSTANTIATE_TEST_SUITE_P (RenderTool, InterruptedRender, ::testing::Values (SIGINT, SIGTERM, SIGHUP), [] (const auto& testInfo)
                          { return std::string (testInfo.param == SIGINT ? "SIGINT" : (testInfo.param == SIGTERM ? "SIGTERM" : "SIGHUP")); });

//==============================================================================
namespace
{
/** Rows of one curve of a response table: frequency -> (magnitude dB, phase). */
std::map<double, std::pair<double, double>> readCurve (const juce::File& table)
{
    std::map<double, std::pair<double, double>> rows;
    juce::StringArray lines;
    lines.addLines (table.loadFileAsString());

    // Skips the first line as a header. Rows with other than four comma-separated fields are
    // ignored, and a repeated frequency keeps the last row.
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (lines[i], ",", "");
        if (fields.size() == 4)
            rows[fields[1].getDoubleValue()] = { fields[2].getDoubleValue(), fields[3].getDoubleValue() };
    }

    return rows;
}
} // namespace

TEST_F (RenderToolTest, ResponseOfButterworth100HzAt12dBIsDown3dBAtTheCutoff)
{
    const auto run = runTool ({ "response", "miradel", "-o", path ("response"), "--set", "Type=Butterworth", "--set", "Frequency=100Hz", "--set", "Slope=12dB" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto rows = readCurve (folder.getChildFile ("response.csv"));
    // The cutoff frequency must appear as an exact row key, not just as the nearest sample point.
    ASSERT_EQ (rows.count (100.0), 1u) << "the cutoff is a row of its own";
    EXPECT_NEAR (rows.at (100.0).first, -3.01, 0.1);

    // Second-order Butterworth high-pass: |H|^2 = r^4 / (1 + r^4), r = f / fc;
    // 90 degrees of lead at the cutoff, 0 dB far above it.
    const auto near = [&rows] (double frequency)
    { return *std::min_element (rows.begin(), rows.end(), [frequency] (auto& a, auto& b)
                                { return std::abs (a.first - frequency) < std::abs (b.first - frequency); }); };
    for (const auto frequency : { 25.0, 50.0, 400.0 })
    {
        const auto [measuredAt, row] = near (frequency);
        // At 25 Hz, r^4 = 0.0039 gives about -24.1 dB. At 400 Hz, r^4 = 256 gives about -0.017 dB.
        // The tolerance is 0.2 dB.
        const auto r4 = std::pow (measuredAt / 100.0, 4.0);
        EXPECT_NEAR (row.first, 10.0 * std::log10 (r4 / (1.0 + r4)), 0.2) << measuredAt << " Hz";
    }
    EXPECT_NEAR (rows.at (100.0).second, 90.0, 2.0);
    // The row nearest 10 kHz must be within 0.05 dB of unity gain.
    EXPECT_NEAR (near (10000.0).second.first, 0.0, 0.05);

    const auto plot = juce::ImageFileFormat::loadFrom (folder.getChildFile ("response.png"));
    EXPECT_TRUE (plot.isValid());
    // Only checks that the plot is a readable image wider than 600 pixels, not what it shows.
    EXPECT_GT (plot.getWidth(), 600);
}

TEST_F (RenderToolTest, ResponseOverlaysEverySlope)
{
    // The output is named with .png, yet the table is read from slopes.csv beside it.
    const auto run = runTool ({ "response", "tarnvel", "-o", path ("slopes.png"), "--all-slopes", "--set", "Frequency=1kHz", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray curves;
    juce::StringArray lines;
    lines.addLines (folder.getChildFile ("slopes.csv").loadFileAsString());
    lines.removeEmptyStrings();
    for (int i = 1; i < lines.size(); ++i)
        curves.addIfNotAlreadyThere (lines[i].upToFirstOccurrenceOf (",", false, false));

    EXPECT_EQ (curves, juce::StringArray ({ "Butterworth 1kHz 6dB", "Butterworth 1kHz 12dB", "Butterworth 1kHz 18dB", "Butterworth 1kHz 24dB" }));
    EXPECT_TRUE (folder.getChildFile ("slopes.png").existsAsFile());
}

TEST_F (RenderToolTest, DemoWritesItsFilesAndMeasuresWhatEachProductDoes)
{
    const auto run = runTool ({ "demo", "-o", path ("demo"), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto demo = folder.getChildFile ("demo");
    for (const auto* name : { "input-mix.wav", "miradel-butterworth-100Hz-24dB.wav", "tarnvel-bessel-150Hz-24dB.wav", "tarnvel-slopes.png",
                              "tarnvel-slopes.csv", "summary.txt" })
        EXPECT_TRUE (demo.getChildFile (name).existsAsFile()) << name;

    // Miradel leaves the centred bass line alone and takes the wide rumble out.
    const auto summary = demo.getChildFile ("summary.txt").loadFileAsString();
    // Limits the search to the text after Miradel's file name, so each label is read from
    // Miradel's section of the summary.
    const auto miradel = summary.fromFirstOccurrenceOf ("miradel-butterworth-100Hz-24dB.wav", false, false);
    // Reads the number after the first occurrence of a label, skipping leading spaces. A missing
    // label gives 0.
    const auto level = [] (const juce::String& text, const char* part)
    { return text.fromFirstOccurrenceOf (part, false, false).trimStart().getDoubleValue(); };
    EXPECT_NEAR (level (miradel, "bass line (centre):"), 0.0, 0.05) << summary;
    EXPECT_LT (level (miradel, "rumble (wide, low):"), -15.0) << summary;

    // What each slope setting measures, as the summary and the plots' legends
    // say it: a Butterworth of order N falls 10 log10 ((1 + 16^N) / (1 + 4^N)) dB
    // from half the cutoff down to a quarter of it, and "6dB" is one
    // second-order section.
    for (int sections = 1; sections <= 4; ++sections)
    {
        const auto name = "Tarnvel Butterworth 100Hz " + juce::String (6 * sections) + "dB:";
        const auto line = summary.fromFirstOccurrenceOf (name, false, false).upToFirstOccurrenceOf ("\n", false, false);
        const double order = 2.0 * sections;
        // For one section, order 2: 10 log10 (257 / 17) ≈ 11.8 dB. Each added section adds two to
        // the order.
        const double expected = 10.0 * std::log10 ((1.0 + std::pow (16.0, order)) / (1.0 + std::pow (4.0, order)));
        EXPECT_NEAR (level (line, "falls"), expected, 0.1) << name << line;
    }

    // Rerunning into the same demo folder is a usage error with exit code 2, and --force makes it
    // succeed.
    EXPECT_EQ (runTool ({ "demo", "-o", path ("demo"), "--quiet" }).exitCode, 2) << "an earlier demo stays unless --force";
    EXPECT_EQ (runTool ({ "demo", "-o", path ("demo"), "--quiet", "--force" }).exitCode, 0);
}
