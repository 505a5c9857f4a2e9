#pragma once

namespace veskon
{

/** The rules in which the two products' parameters differ. The parameter
    class is one implementation; each product hands it its own table. */
struct ParameterVariant
{
    /** Miradel snaps a host value to the nearest step (ties to even),
        Tarnvel truncates it. */
    bool decodesToNearest;

    /** The switch whose texts are "On" and "Off". */
    const char* onOffSwitchName;

    /** Miradel's Slope is a 12/24 dB switch decoded into a filter order;
        Tarnvel's is a section count from 1 to 4 with its own labels. */
    bool slopeIsOrderSwitch;
};

inline constexpr ParameterVariant miradelParameterVariant { true, "Mute Mid", true };
inline constexpr ParameterVariant tarnvelParameterVariant { false, "Bypass", false };

} // namespace veskon
