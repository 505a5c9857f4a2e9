#pragma once

namespace veskon
{

/** Texts that differ between the products in the shared panels. */
struct EditorTexts
{
    /** The product's display name, e.g. "Miradel". */
    const char* displayName;
    /** The first paragraph of the about panel. */
    const char* aboutSentence;
    /** Shown in parentheses under the version, e.g. "b0001.59bff5a". */
    const char* buildString;
    /** The product's online manual; one of the addresses in LogoMenu.h. */
    const char* manualUrl;
};

} // namespace veskon
