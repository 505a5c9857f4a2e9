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

/** A product as it starts inside Reason. */
template <class Processor>
class ReasonHosted : public Processor
{
public:
    ReasonHosted() { this->hostIsReason = true; }
};

} // namespace testing_support
