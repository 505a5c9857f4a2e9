#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace veskon
{

/** Parses the text of a state chunk, a preset or a settings file.

    Three kinds of text that JUCE's reader would take are refused:
    - a document type declaration. None of our documents has one, and JUCE
      expands its entities without a depth limit (an entity that names itself
      overflows the stack) and may read files that it names;
    - a processing instruction other than the leading XML declaration. None of
      our documents has one, and JUCE's reader loops for ever on one that is
      followed by text inside an element;
    - text that stops before its last tag is closed, which JUCE's reader
      accepts with the attributes read so far.

    @returns the document's element, or nullptr.
*/
inline std::unique_ptr<juce::XmlElement> parseXmlDocument (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || ! text.trimEnd().endsWithChar ('>'))
        return {};

    const auto start = text.trimStart();
    const auto afterDeclaration = start.startsWith ("<?xml") ? start.fromFirstOccurrenceOf ("?>", false, false) : start;

    if (afterDeclaration.contains ("<?"))
        return {};

    return juce::XmlDocument::parse (text);
}

/** As parseXmlDocument, for a whole file in any encoding that JUCE's text reader accepts. */
inline std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    return parseXmlDocument (file.loadFileAsString());
}

} // namespace veskon
