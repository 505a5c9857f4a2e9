// veskon-render: Miradel and Tarnvel without a DAW.
//
//   veskon-render render miradel|tarnvel INPUT... -o OUTPUT [--set NAME=VALUE ...] [--preset FILE.vkp]
//                 [--block N] [--force] [--quiet]
//   veskon-render response miradel|tarnvel -o OUTPUT [--set ...] [--preset FILE.vkp] [--all-slopes] [--both-types]
//   veskon-render demo [-o FOLDER] [--force] [--quiet]
//   veskon-render --version
//
// Exit codes: 0 success, 2 usage error, 1 processing or I/O failure.

#include "Demo.h"
#include "InterruptCleanup.h"
#include "OfflineRender.h"
#include "ResponsePlot.h"
#include "SafeFileWriter.h"
#include "VeskonVersion.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <unistd.h>

using namespace veskon::render;

namespace
{
// The options render and response share; the demo fills only output, force and quiet. `product` is
// the raw text, checked later by findProduct.
struct CommonOptions
{
    std::string product;
    std::string output;
    std::vector<std::string> assignments;
    std::string preset;
    bool force = false;
    bool quiet = false;
};

// Prints to standard error and passes the exit code through, so callers can return it directly.
int fail (const Problem& problem)
{
    std::cerr << "veskon-render: error: " << problem.message << std::endl;
    return problem.exitCode;
}

juce::File fileFromArgument (const std::string& path)
{
    // A relative path resolves against the working directory; an absolute one stands as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

/** "folder/" names a folder even before it exists. */
bool namesAFolder (const std::string& path)
{
    // Only a trailing '/' counts; an empty path never does.
    return ! path.empty() && path.back() == '/';
}

/** Numbers on the command line are plain decimals: "010" is not octal 8,
    "0x10" not 16, and "nan" not a number. */
const CLI::Validator decimalNumber (
    [] (std::string& text)
    { return readDecimal (text) ? std::string() : "\"" + text + "\" is not a plain decimal number"; },
    "DECIMAL");

// CLI11 takes an empty returned string as accepted and any other as the error; without this an
// empty -o would resolve to the working directory itself.
const CLI::Validator nonEmptyPath (
    [] (std::string& path)
    { return path.empty() ? std::string ("an empty name; give a file or folder") : std::string(); },
    "PATH");

// For example "08" and "1.0" are refused here, before any range check.
const CLI::Validator wholeDecimalNumber (
    [] (std::string& text)
    { return readWholeDecimal (text) ? std::string() : "\"" + text + "\" is not a plain decimal whole number"; },
    "INTEGER");

// The processor made here only serves to look names up and check the preset's root; the processors
// that render are made later, one per input. The first problem ends the reading.
Problem readSettings (const CommonOptions& options, RenderSettings& settings)
{
    const auto product = findProduct (options.product);

    if (! product)
        return Problem::usage ("unknown product " + juce::String (options.product).quoted() + ": use miradel or tarnvel");

    settings.product = *product;
    const auto processor = createProcessor (*product);

    if (! options.preset.empty())
        if (auto problem = loadPreset (*processor, fileFromArgument (options.preset), settings.preset))
            return problem;

    for (const auto& assignment : options.assignments)
    {
        ParameterValue value {};

        if (auto problem = parseParameterValue (*processor, assignment, value))
            return problem;

        // Values keep their command-line order, which decides which of two settings of one
        // parameter wins.
        settings.values.push_back (value);
    }

    return {};
}

/** A bar on standard error while files render, only when a person is watching. */
class ProgressBar
{
public:
    // Drawn only when enabled and standard error is a terminal, so redirected error output stays
    // free of carriage returns.
    explicit ProgressBar (bool enabled)
        : shown (enabled && isatty (STDERR_FILENO))
    {
    }

    void show (juce::int64 done, juce::int64 total, int filesDone, int files) const
    {
        if (! shown)
            return;

        constexpr int width = 40;
        // 30000 of 120000 gives 0.25, so 10 '#', 30 '-' and "25%"; a total of 0 shows an empty
        // bar, and jlimit keeps a count past the total inside the bar.
        const double fraction = total > 0 ? juce::jlimit (0.0, 1.0, (double) done / (double) total) : 0.0;
        const int filled = juce::roundToInt (fraction * width);
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '-') << "] "
                  << juce::roundToInt (fraction * 100.0) << "%  " << filesDone << "/" << files << " files" << std::flush;
    }

    void finish() const
    {
        // '\r' returns to the line start and 70 spaces wipe the bar before later output.
        if (shown)
            std::cerr << "\r" << std::string (70, ' ') << "\r" << std::flush;
    }

private:
    const bool shown;
};

int runRender (const CommonOptions& options, const std::vector<std::string>& inputArguments, int blockSize)
{
    RenderSettings settings;

    if (auto problem = readSettings (options, settings))
        return fail (problem);

    std::vector<juce::File> inputs, outputs;

    for (const auto& argument : inputArguments)
        inputs.push_back (fileFromArgument (argument));

    const auto output = fileFromArgument (options.output);

    // One input, and an output that is neither an existing folder nor ends in '/', names the
    // output file. Otherwise the output is a folder and each result takes its input's file name,
    // extension included, which checkOutputFile then tests.
    if (inputs.size() == 1 && ! output.isDirectory() && ! namesAFolder (options.output))
    {
        outputs.push_back (output);
    }
    else
    {
        if (output.existsAsFile())
            return fail (Problem::usage ("several inputs render into a folder, and " + output.getFullPathName() + " is a file"));

        for (const auto& input : inputs)
            outputs.push_back (output.getChildFile (input.getFileName()));
    }

    // Every output is checked before any work starts. Inputs a/take.wav and b/take.wav rendered
    // into out/ would both write out/take.wav and are refused.
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        if (auto problem = checkOutputFile (outputs[i], options.force))
            return fail (problem);

        for (size_t j = 0; j < i; ++j)
            if (outputs[j] == outputs[i])
                return fail (Problem::usage ("two inputs would both write " + outputs[i].getFullPathName()));
    }

    for (const auto& file : outputs)
        if (! file.getParentDirectory().createDirectory())
            return fail (Problem::failure ("cannot create the folder " + file.getParentDirectory().getFullPathName()));

    // One processor per file, each used by one thread only.
    std::vector<std::unique_ptr<veskon::VK_AudioProcessor>> processors;
    juce::int64 totalSamples = 0;

    for (const auto& input : inputs)
    {
        // All processors are made here on the main thread, before any job starts.
        processors.push_back (createProcessor (settings.product));
        // An unreadable input adds nothing to the total; its job reports why.
        totalSamples += juce::jmax ((juce::int64) 0, getLengthInSamples (input));
    }

    // Each slot is written only by its own job and read after the pool is gone, so no lock is
    // needed.
    std::vector<Problem> problems (inputs.size());
    std::atomic<juce::int64> samplesDone { 0 };
    std::atomic<int> filesDone { 0 };

    {
        // Threads are the smaller of CPU count and input count: 3 inputs on 8 CPUs use 3 threads.
        juce::ThreadPool pool (juce::jmin (juce::SystemStats::getNumCpus(), (int) inputs.size()));

        for (size_t i = 0; i < inputs.size(); ++i)
        {
            // Captures by reference; everything captured lives until the pool's scope ends.
            pool.addJob ([&, i]
                         {
                             problems[i] = renderFile (*processors[i], settings, inputs[i], outputs[i], blockSize, samplesDone);
                             ++filesDone; });
        }

        const ProgressBar progress (! options.quiet);

        // Polled every 100 ms; filesDone counts every finished job, failed ones too, so the loop
        // ends once each job has returned.
        while (filesDone.load() < (int) inputs.size())
        {
            progress.show (samplesDone.load(), totalSamples, filesDone.load(), (int) inputs.size());
            juce::Thread::sleep (100);
        }

        progress.finish();
    }

    // The pool's scope has ended, so every job is finished and `problems` is complete.
    int exitCode = 0;

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        // Every problem is printed, and the exit code is the largest seen, so a usage error (2)
        // outranks a failure (1). Files that rendered are still written.
        if (problems[i])
            exitCode = juce::jmax (exitCode, fail (problems[i]));
        else if (! options.quiet)
            std::cout << "Wrote " << outputs[i].getFullPathName() << std::endl;
    }

    return exitCode;
}

int runResponse (const CommonOptions& options, bool allSlopes, bool bothTypes, double sampleRate)
{
    RenderSettings settings;

    if (auto problem = readSettings (options, settings))
        return fail (problem);

    auto base = fileFromArgument (options.output);

    // A folder here would put the files beside it, in its parent.
    if (namesAFolder (options.output) || base.isDirectory())
        return fail (Problem::usage (base.getFullPathName() + " is a folder; name the output file, e.g. " + base.getChildFile ("response").getFullPathName()));

    // "plot.png", "plot.csv" and "plot" all lead to the same pair, plot.png and plot.csv.
    if (base.hasFileExtension ("png;csv"))
        base = base.withFileExtension ({});

    const auto plotFile = base.withFileExtension ("png"), tableFile = base.withFileExtension ("csv");

    // Both files are checked before any measurement, so a refusal costs no work.
    for (const auto& file : { plotFile, tableFile })
        if (file.exists() && ! options.force)
            return fail (Problem::usage (file.getFullPathName() + " already exists; add --force to replace it"));

    // Each overlaid curve adds one value after the given ones, so it wins.
    std::vector<std::vector<ParameterValue>> variants { {} };
    const auto processor = createProcessor (settings.product);

    // Each existing variant is copied once per display text of the parameter. Type is expanded
    // before Slope, so curves go type by type with the slopes inside; with 2 types and 3 slopes
    // that makes 6 curves.
    const auto multiply = [&] (const char* parameterName)
    {
        auto* parameter = findParameter (*processor, parameterName);
        std::vector<std::vector<ParameterValue>> expanded;

        for (const auto& variant : variants)
        {
            for (const auto& text : parameter->getDisplayTexts())
            {
                auto values = variant;
                values.push_back ({ parameter->getParameterIndex(), parameter->getValueForText (text) });
                expanded.push_back (values);
            }
        }

        variants = expanded;
    };

    if (bothTypes)
        multiply ("Type");
    if (allSlopes)
        multiply ("Slope");

    std::vector<ResponseCurve> curves;

    for (const auto& variant : variants)
    {
        // Each curve measures with its own copy of the settings.
        auto curveSettings = settings;
        curveSettings.values.insert (curveSettings.values.end(), variant.begin(), variant.end());
        ResponseCurve curve;

        if (auto problem = measureResponse (curveSettings, sampleRate, curve))
            return fail (problem);

        curves.push_back (std::move (curve));
    }

    // For example, at 48000 Hz the title ends "magnitude response at 48.0 kHz".
    const auto title = getProductName (settings.product) + (settings.product == Product::miradel ? " (side channel)" : "")
                       + ": magnitude response at " + juce::String (sampleRate / 1000.0, 1) + " kHz";

    // The folder is made only after every curve was measured.
    if (! base.getParentDirectory().createDirectory())
        return fail (Problem::failure ("cannot create the folder " + base.getParentDirectory().getFullPathName()));

    // The table is written before the plot, so a failed plot still leaves the table.
    if (auto problem = SafeFileWriter::writeText (tableFile, formatResponseTable (curves)))
        return fail (problem);

    if (auto problem = writePng (plotResponses (curves, title), plotFile))
        return fail (problem);

    if (! options.quiet)
    {
        for (const auto& curve : curves)
            std::cout << curve.label << ": " << juce::String (curve.getMagnitudeAtCutoffDb(), 2) << " dB at the cutoff, " << curve.cutoffHz << " Hz"
                      << curve.describeSlope() << std::endl;

        std::cout << "Wrote " << plotFile.getFullPathName() << " and " << tableFile.getFullPathName() << std::endl;
    }

    return 0;
}

void addCommonOptions (CLI::App& command, CommonOptions& options)
{
    // Required, and refused when empty, so every run names where its files go.
    command.add_option ("-o,--output", options.output, "Output file, or folder for several inputs")
        ->required()
        ->check (nonEmptyPath);
    // Each use of --set takes one value, so "--set A=1 in.wav" leaves in.wav as an input, and
    // every repeat is kept in order.
    command.add_option ("--set", options.assignments,
                        "Parameter value NAME=VALUE: a name or ID (\"Frequency\", \"FFREQ\") and a display text (\"100Hz\", \"Bessel\", \"24dB\", \"On\") "
                        "or a normalised value from 0 to 1; repeat for more")
        ->allow_extra_args (false)
        ->take_all();
    command.add_option ("--preset", options.preset, "Preset file (.vkp) applied before the --set values");
    command.add_flag ("-f,--force", options.force, "Replace existing output files");
    command.add_flag ("-q,--quiet", options.quiet, "No progress or messages, only errors");
}
} // namespace

int main (int argc, char** argv)
{
    CLI::App app ("Miradel and Tarnvel without a DAW: render files, plot responses, play the demo.\n"
                  "Exit codes: 0 success, 2 usage error, 1 processing or I/O failure.",
                  "veskon-render");
    // Exactly one subcommand is required, so when neither render nor response was parsed, the demo
    // was.
    app.require_subcommand (1);
    // The same version as the plug-ins and the packages: the project's.
    app.set_version_flag ("--version", std::string ("veskon-render ") + veskon::version::full, "Print the version and exit");

    CommonOptions renderOptions, responseOptions, demoOptions;
    std::vector<std::string> inputs;
    int blockSize = 512;
    bool allSlopes = false, bothTypes = false;
    double sampleRate = 48000.0;

    auto* render = app.add_subcommand ("render", "Render audio files (WAV, AIFF) through Miradel or Tarnvel");
    // Letter case is ignored here as in findProduct, so "Miradel" passes both.
    render->add_option ("product", renderOptions.product, "miradel or tarnvel")->required()->check (CLI::IsMember ({ "miradel", "tarnvel" }, CLI::ignore_case));
    render->add_option ("inputs", inputs, "Input files; several render in parallel into the output folder")->required();
    addCommonOptions (*render, renderOptions);
    // The whole-number check runs before the range 1 to 65536, so renderFile's chunk always holds
    // at least one block.
    render->add_option ("--block", blockSize, "Block size in samples, as a host would use")->capture_default_str()->check (wholeDecimalNumber)->check (CLI::Range (1, 65536));

    auto* response = app.add_subcommand ("response", "Measure a setting's response: a PNG plot and a CSV table");
    response->add_option ("product", responseOptions.product, "miradel or tarnvel")->required()->check (CLI::IsMember ({ "miradel", "tarnvel" }, CLI::ignore_case));
    addCommonOptions (*response, responseOptions);
    response->add_flag ("--all-slopes", allSlopes, "Overlay every slope of the product");
    response->add_flag ("--both-types", bothTypes, "Overlay Butterworth and Bessel");
    // The text must be a plain decimal first, then lie between 44.1 and 384 kHz.
    response->add_option ("--rate", sampleRate, "Sample rate of the measurement in Hz")->capture_default_str()->check (decimalNumber)->check (CLI::Range (44100.0, 384000.0));

    auto* demo = app.add_subcommand ("demo", "Render a generated mix through both products and plot their responses");
    // Set before the option is added, so capture_default_str shows this folder in the help.
    demoOptions.output = "veskon-demo";
    demo->add_option ("-o,--output", demoOptions.output, "Folder for the demo's files")->capture_default_str()->check (nonEmptyPath);
    demo->add_flag ("-f,--force", demoOptions.force, "Replace the demo's files from an earlier run");
    demo->add_flag ("-q,--quiet", demoOptions.quiet, "No progress or messages, only errors");

    try
    {
        app.parse (argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        // CLI11 has its own codes; ours are 0 for help and 2 for any usage error.
        return app.exit (error) == 0 ? 0 : Problem::usageExitCode;
    }

    // The processors' parameters notify through JUCE's message machinery.
    juce::ScopedJuceInitialiser_GUI juce;
    // Installed after parsing and before any output exists, as install requires.
    InterruptCleanup::install();

    if (render->parsed())
        return runRender (renderOptions, inputs, blockSize);

    if (response->parsed())
        return runResponse (responseOptions, allSlopes, bothTypes, sampleRate);

    // Reached only for the demo.
    const auto folder = fileFromArgument (demoOptions.output);

    if (auto problem = runDemo (folder, demoOptions.force, ! demoOptions.quiet))
        return fail (problem);

    if (! demoOptions.quiet)
        std::cout << "Demo written to " << folder.getFullPathName() << " (start with summary.txt and the .png plots)" << std::endl;

    return 0;
}
