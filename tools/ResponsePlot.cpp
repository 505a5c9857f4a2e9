/*
 * Draws measured response curves into a fixed 1000 by 600 image and saves it as PNG. plotResponses
 * paints the title, then the grid, then every curve clipped to the plot area, then a legend on
 * top. Axes is the one mapping from frequency and decibels to pixels, shared by the grid and the
 * curves so that they line up. writePng encodes through a SafeFileWriter, so a failed encode
 * leaves any existing file untouched.
 */
#include "ResponsePlot.h"

#include "SafeFileWriter.h"

namespace veskon::render
{
namespace
{
constexpr int plotWidth = 1000, plotHeight = 600;
constexpr double lowestHz = 10.0, highestHz = 20000.0;
constexpr double topDb = 6.0, bottomDb = -72.0;

const juce::Colour curveColours[] { juce::Colour (0xff1f77b4), juce::Colour (0xffd62728), juce::Colour (0xff2ca02c),
                                    juce::Colour (0xff9467bd), juce::Colour (0xffff7f0e), juce::Colour (0xff17becf) };

juce::Font plotFont (float height)
{
    // The font file is read once, on the first call. When it cannot be read, every later call
    // falls back to JUCE's default font at the requested height.
    static const auto typeface = []() -> juce::Typeface::Ptr
    {
        juce::MemoryBlock data;

        if (juce::File (VESKON_PLOT_FONT).loadFileAsData (data))
            return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

        return nullptr;
    }();

    return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
}

struct Axes
{
    juce::Rectangle<float> area;

    float xFor (double frequency) const
    {
        // The position is logarithmic: 10 Hz maps to 0 and 20 kHz maps to 1. For example, 1 kHz
        // gives log(100) / log(2000), about 0.606 of the width.
        const auto position = std::log (frequency / lowestHz) / std::log (highestHz / lowestHz);
        return area.getX() + (float) position * area.getWidth();
    }

    float yFor (double decibels) const
    {
        // Past the edges the clip region cuts a curve off, rather than drawing it along the axis.
        const auto clamped = juce::jlimit (bottomDb - 24.0, topDb + 24.0, decibels);
        // With topDb at 6 and bottomDb at -72, 0 dB sits 6/78, about 0.077, of the height below
        // the top. The clamp limits points to between -96 and 30 dB, so far-off values stay finite
        // but still fall outside the clip.
        return area.getY() + (float) ((topDb - clamped) / (topDb - bottomDb)) * area.getHeight();
    }
};

juce::String frequencyLabel (double frequency)
{
    // 2000 gives "2k". Frequencies below 1 kHz are truncated to whole hertz, so 12.5 gives "12".
    return frequency >= 1000.0 ? juce::String (frequency / 1000.0) + "k" : juce::String ((int) frequency);
}

void drawGrid (juce::Graphics& g, const Axes& axes)
{
    g.setFont (plotFont (13.0f));

    // Every multiple from 1 to 9 of each decade gets a line, up to 20 kHz. Decade lines are
    // darker, and only the 1, 2 and 5 multiples are labelled.
    for (double decade = 10.0; decade <= highestHz; decade *= 10.0)
    {
        for (int multiple = 1; multiple < 10; ++multiple)
        {
            const auto frequency = decade * multiple;

            if (frequency > highestHz)
                break;

            const auto x = axes.xFor (frequency);
            g.setColour (multiple == 1 ? juce::Colours::grey : juce::Colours::lightgrey);
            g.drawVerticalLine ((int) x, axes.area.getY(), axes.area.getBottom());

            if (multiple == 1 || multiple == 2 || multiple == 5)
            {
                g.setColour (juce::Colours::black);
                g.drawText (frequencyLabel (frequency), juce::Rectangle<float> (x - 30.0f, axes.area.getBottom() + 4.0f, 60.0f, 16.0f),
                            juce::Justification::centred);
            }
        }
    }

    for (double decibels = topDb; decibels >= bottomDb; decibels -= 6.0)
    {
        const auto y = axes.yFor (decibels);
        // Lines at multiples of 24 dB (0, -24, -48 and -72) are darker. The other 6 dB steps,
        // including +6, are light.
        g.setColour ((int) decibels % 24 == 0 ? juce::Colours::grey : juce::Colours::lightgrey);
        g.drawHorizontalLine ((int) y, axes.area.getX(), axes.area.getRight());
        g.setColour (juce::Colours::black);
        g.drawText (juce::String ((int) decibels), juce::Rectangle<float> (axes.area.getX() - 46.0f, y - 8.0f, 40.0f, 16.0f),
                    juce::Justification::centredRight);
    }

    g.setColour (juce::Colours::black);
    g.drawRect (axes.area, 1.0f);
    g.drawText ("Frequency (Hz)", juce::Rectangle<float> (axes.area.getX(), axes.area.getBottom() + 22.0f, axes.area.getWidth(), 18.0f),
                juce::Justification::centred);
    // This rotation stays on the context after the call. plotResponses wraps drawGrid in a saved
    // state so that the curves and legend are drawn unrotated.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 16.0f, axes.area.getCentreY()));
    g.drawText ("Magnitude (dB)", juce::Rectangle<float> (16.0f - 80.0f, axes.area.getCentreY() - 9.0f, 160.0f, 18.0f),
                juce::Justification::centred);
}

void drawCurve (juce::Graphics& g, const Axes& axes, const ResponseCurve& curve, juce::Colour colour)
{
    juce::Path path;

    // The points are joined in the order stored, so the frequencies must already ascend.
    for (size_t i = 0; i < curve.frequenciesHz.size(); ++i)
    {
        const juce::Point<float> point (axes.xFor (curve.frequenciesHz[i]), axes.yFor (curve.magnitudesDb[i]));

        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (2.0f));

    // The cutoff: a dashed line and the level the filter has there.
    const auto x = axes.xFor (curve.cutoffHz);
    const float dashes[] { 5.0f, 4.0f };
    g.setColour (colour.withAlpha (0.7f));
    g.drawDashedLine (juce::Line<float> (x, axes.area.getY(), x, axes.area.getBottom()), dashes, 2, 1.0f);

    // The dot sits at the curve's own level at the cutoff, which marks where the dashed line meets
    // the curve.
    g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ x, axes.yFor (curve.getMagnitudeAtCutoffDb()) }));
}
} // namespace

juce::Image plotResponses (const std::vector<ResponseCurve>& curves, const juce::String& title)
{
    juce::Image image (juce::Image::RGB, plotWidth, plotHeight, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    const Axes axes { juce::Rectangle<float> (70.0f, 44.0f, plotWidth - 100.0f, plotHeight - 110.0f) };

    g.setColour (juce::Colours::black);
    g.setFont (plotFont (18.0f));
    g.drawText (title, juce::Rectangle<float> (0.0f, 10.0f, (float) plotWidth, 24.0f), juce::Justification::centred);

    {
        juce::Graphics::ScopedSaveState state (g);
        drawGrid (g, axes);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipping to the axes keeps curves that go past the dB range or below 10 Hz inside the
        // frame.
        g.reduceClipRegion (axes.area.toNearestInt());

        for (size_t i = 0; i < curves.size(); ++i)
            drawCurve (g, axes, curves[i], curveColours[i % std::size (curveColours)]);
    }

    // Legend, bottom right inside the plot, where a high-pass curve never is.
    g.setFont (plotFont (14.0f));
    // The legend grows upward from just above the bottom edge, 20 pixels per curve plus 4. Colours
    // repeat after six curves.
    auto legend = juce::Rectangle<float> (axes.area.getRight() - 470.0f, axes.area.getBottom() - 12.0f - 20.0f * (float) curves.size(), 460.0f,
                                          20.0f * (float) curves.size() + 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.fillRect (legend);

    for (size_t i = 0; i < curves.size(); ++i)
    {
        const auto row = legend.removeFromTop (20.0f).reduced (6.0f, 2.0f);
        g.setColour (curveColours[i % std::size (curveColours)]);
        g.fillRect (row.withWidth (22.0f).withSizeKeepingCentre (22.0f, 3.0f));
        g.setColour (juce::Colours::black);
        g.drawText (curves[i].label + ", cutoff " + frequencyLabel (curves[i].cutoffHz) + " Hz" + curves[i].describeSlope(), row.withTrimmedLeft (30.0f),
                    juce::Justification::centredLeft);
    }

    return image;
}

Problem writePng (const juce::Image& image, const juce::File& file)
{
    SafeFileWriter writer (file);
    bool encoded = false;

    if (auto stream = writer.createStream())
        encoded = juce::PNGImageFormat().writeImageToStream (image, *stream);

    // When the stream cannot be made or encoding fails, nothing is committed. The writer's
    // destructor then removes the temporary file.
    if (! encoded)
        return Problem::failure ("could not encode the plot for " + file.getFullPathName());

    // The stream was destroyed at the end of the if statement, so its final flush has already been
    // checked by the time commit reads the failure flag.
    return writer.commit();
}

} // namespace veskon::render
