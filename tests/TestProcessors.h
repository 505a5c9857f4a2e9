#pragma once

namespace testing_support
{

/** A product that accepts any layout, so that blocks the host should never send can be tried. */
template <class Processor>
class AnyLayout : public Processor
{
public:
    bool isBusesLayoutSupported (const typename Processor::BusesLayout&) const override { return true; }
};

} // namespace testing_support
