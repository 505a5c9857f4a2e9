#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace veskon
{

/** Parses the text of a state chunk, a preset or a settings file.

    Two kinds of text that JUCE's reader would take are refused:
    - a document type declaration. None of our documents has one, and JUCE
      expands its entities without a depth limit (an entity that names itself
      overflows the stack) and may read files that it names;
    - text that stops before its last tag is closed, which JUCE's reader
      accepts with the attributes read so far.

    @returns the document's element, or nullptr.
*/
inline std::unique_ptr<juce::XmlElement> parseXmlDocument (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || ! text.trimEnd().endsWithChar ('>'))
        return {};

    return juce::XmlDocument::parse (text);
}

/** As parseXmlDocument, for a whole file in any encoding that JUCE's text reader accepts. */
inline std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    return parseXmlDocument (file.loadFileAsString());
}

} // namespace veskon
