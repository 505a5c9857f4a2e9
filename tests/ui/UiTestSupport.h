#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_testing
{

/** A mouse event at `position` in `component`, as if from the main mouse. */
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {}, int numberOfClicks = 1, juce::Time time = juce::Time::getCurrentTime())
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             time,
             position,
             time,
             numberOfClicks,
             false };
}

/** The bounds of every pixel whose alpha is above `threshold`, or an empty rectangle. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::uint8 threshold = 0)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    if (right < 0)
        return {};

    return { left, top, right - left + 1, bottom - top + 1 };
}

/** Sends a click through the component's window, the way the operating
    system's events arrive: enter, press and release at `position`. The
    component must be on the desktop. */
inline void clickThroughPeer (juce::Component& component, juce::Point<float> position, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr);
    const auto inPeer = peer->getComponent().getLocalPoint (&component, position);
    // Each click a second after the last, so that two clicks never count as a double click.
    static auto time = juce::Time::currentTimeMillis();
    time += 1000;
    const auto send = [&] (juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                ++time);
    };
    send ({});
    send (button);
    send ({});
}

} // namespace ui_testing
