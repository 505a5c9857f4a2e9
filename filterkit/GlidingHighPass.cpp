#include "GlidingHighPass.h"

#include <algorithm>
#include <limits>

namespace Dsp
{

namespace
{
/** The cutoff over the rate, held below Nyquist as designHighPass holds it. */
double normalisedCutoff (double rate, double cutoffHz) noexcept
{
    return rate > 0.0 ? std::min (cutoffHz, 0.49 * rate) / rate : 0.0;
}

int orderOfCascade (size_t cascadeIndex) noexcept
{
    return cascadeIndex == 1 ? 4 : 2;
}
} // namespace

GlidingHighPass::GlidingHighPass (Character characterToUse, int transitionSamples) noexcept
    : character (characterToUse),
      rate (transitionSamples),
      cutoff (transitionSamples),
      orderFade (transitionSamples)
{
}

Cascade GlidingHighPass::designAt (size_t cascadeIndex, double rateHz, double cutoffHz) const noexcept
{
    Cascade design;
    designHighPass (prototypeOf (character, orderOfCascade (cascadeIndex)), rateHz, cutoffHz, design);
    return design;
}

void GlidingHighPass::setSettings (const HighPassSettings& settings) noexcept
{
    const bool orderFour = settings.order == 4;

    if (! hasSettings)
    {
        hasSettings = true;
        rate.jumpTo (settings.sampleRate);
        cutoff.jumpTo (settings.cutoffHz);
        orderFade.setTarget (orderFour);
        orderFade.jumpToTarget();

        for (size_t index = 0; index < cascades.size(); ++index)
            cascades[index].setDesign (designAt (index, settings.sampleRate, settings.cutoffHz));
        return;
    }

    if (settings.sampleRate != rate.getTarget() || settings.cutoffHz != cutoff.getTarget())
    {
        cutoffFalls = normalisedCutoff (settings.sampleRate, settings.cutoffHz) < normalisedCutoff (rate.getCurrent(), cutoff.getCurrent());
        rate.rampTo (settings.sampleRate);
        cutoff.rampTo (settings.cutoffHz);
    }

    if (orderFour != orderFade.isHeadingForIncoming())
    {
        if (! orderFade.isMoving())
        {
            // The incoming order starts from silence, designed for where the glide stands.
            auto& incoming = cascades[orderFour ? 1 : 0];
            incoming.reset();
            incoming.setDesign (designAt (orderFour ? 1 : 0, rate.getCurrent(), cutoff.getCurrent()));
        }

        orderFade.setTarget (orderFour);
    }
}

void GlidingHighPass::useForm (bool polesFirst) noexcept
{
    forEachRunningCascade ([this, polesFirst] (size_t index)
                           { cascades[index].useForm (polesFirst); });
}

void GlidingHighPass::runCascade (size_t index, const RunValues& input, RunValues& output, int count, bool gliding) noexcept
{
    if (gliding)
    {
        cascades[index].processRun (input, output, count, runs[index]);
        return;
    }

    // An order fade alone: the design stays as it is.
    output = input;
    cascades[index].process (output.data(), count);
}

void GlidingHighPass::process (float* samples, int numSamples) noexcept
{
    if (! hasSettings)
        return;

    int done = 0;

    if (isGliding())
        useForm (cutoffFalls);

    // While gliding or fading, the designs of a run of samples come first,
    // then the filter runs through them: the redesigns do not depend on each
    // other, so the processor overlaps them instead of waiting for each in
    // turn inside the filter's loop. The result is that of one sample at a time.
    while (done < numSamples && (isGliding() || orderFade.isMoving()))
    {
        int count = std::min (CascadeRun::length, numSamples - done);
        if (isGliding())
            count = std::min (count, cutoff.getRemainingSamples());
        if (orderFade.isMoving())
            count = std::min (count, orderFade.getRemainingSamples());

        const bool gliding = isGliding();
        const bool fading = orderFade.isMoving();
        const size_t alone = cascadeInEffect();

        if (gliding)
            designRun (count);

        RunValues input, output;
        for (int i = 0; i < count; ++i)
            input[(size_t) i] = (double) samples[done + i];

        if (fading)
        {
            RunValues orderFour;
            runCascade (0, input, output, count, gliding);
            runCascade (1, input, orderFour, count, gliding);

            for (int i = 0; i < count; ++i)
                samples[done + i] = (float) crossfade (output[(size_t) i], orderFour[(size_t) i], orderFade.next());
        }
        else
        {
            runCascade (alone, input, output, count, gliding);

            for (int i = 0; i < count; ++i)
                samples[done + i] = (float) output[(size_t) i];
        }

        done += count;

        if (! isGliding())
            useForm (false);
    }

    if (done < numSamples)
        cascades[cascadeInEffect()].process (samples + done, numSamples - done);

    for (auto& cascade : cascades)
        cascade.clearIfNotFinite();
}

void GlidingHighPass::designRun (int count) noexcept
{
    rate.advance (runRate, count);
    cutoff.advance (runCutoff, count);

    const bool sideBySide = warpRunSideBySide (count);

    forEachRunningCascade ([this, count, sideBySide] (size_t index)
                           { designRunFor (index, count, sideBySide); });
}

/** The pre-warp of every sample of the run, for the side-by-side designs;
    false where a sample is outside the fast pre-warp's range. */
bool GlidingHighPass::warpRunSideBySide (int count) noexcept
{
    // The loops over every entry have a fixed count that the compiler
    // vectorises; entries past `count` are worked out and never read.
    for (size_t i = 0; i < (size_t) CascadeRun::length; ++i)
    {
        const double rateHz = runRate[i], cutoffHz = runCutoff[i];
        const double held = cutoffHz < 0.49 * rateHz ? cutoffHz : 0.49 * rateHz;
        runAngle[i] = pi * held / rateHz;
    }

    // The conditions of designHighPass, and the range of the fast pre-warp,
    // tested as prewarpRatio tests them.
    for (size_t i = 0; i < (size_t) count; ++i)
        if (! (runRate[i] > 0.0 && runRate[i] < std::numeric_limits<double>::infinity() && runCutoff[i] > 0.0 && std::abs (runAngle[i]) <= 0.25 * pi))
            return false;

    for (size_t i = 0; i < (size_t) CascadeRun::length; ++i)
    {
        const auto [u, v] = prewarpRatioInRange (runAngle[i]);
        runU[i] = u;
        runV[i] = v;
    }

    return true;
}

/** Where every pre-warp of the run is in range, the designs are worked out
    side by side, in loops without branches or calls that the compiler can
    vectorise; otherwise one by one. Both give the designs designHighPass gives. */
void GlidingHighPass::designRunFor (size_t cascadeIndex, int count, bool sideBySide) noexcept
{
    const auto& prototype = prototypeOf (character, orderOfCascade (cascadeIndex));
    auto& run = runs[cascadeIndex];

    if (! sideBySide)
    {
        // Where a sample's values make no filter, the design before it goes on.
        Cascade design = cascades[cascadeIndex].getDesign();
        for (int i = 0; i < count; ++i)
        {
            designHighPass (prototype, runRate[(size_t) i], runCutoff[(size_t) i], design);
            for (int stage = 0; stage < design.numStages; ++stage)
                run.set (stage, (size_t) i, design.stages[(size_t) stage]);
        }
        run.numStages = prototype.numPairs;
        return;
    }

    for (int pair = 0; pair < prototype.numPairs; ++pair)
    {
        const auto pole = prototype.pairPoles[(size_t) pair];
        const double magnitude2 = pole.real() * pole.real() + pole.imag() * pole.imag();
        const double twoRe = 2.0 * pole.real();

        for (size_t i = 0; i < (size_t) CascadeRun::length; ++i)
            run.set (pair, i, sectionForPair (runU[i], runV[i], magnitude2, twoRe));
    }

    run.numStages = prototype.numPairs;
}

} // namespace Dsp
