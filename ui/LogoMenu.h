#pragma once

#include "EditorTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace veskon
{

/** Result ids of the logo menu's entries. */
enum LogoMenuItem
{
    visitWebsiteItem = 1,
    onlineManualItem = 2,
    aboutItem = 4,
    settingsItem = 5,
    youTubeItem = 100,
    facebookPageItem = 101,
    facebookGroupItem = 102,
    userAreaItem = 103
};

/** Every web address the logo menu opens, kept here so that each changes in
    one place. The products pick their manual into EditorTexts::manualUrl. */
namespace links
{
inline constexpr const char* website = "https://www.veskon.com/";
inline constexpr const char* youTube = "https://www.youtube.com/@veskonaudio";
inline constexpr const char* facebookPage = "https://www.facebook.com/veskonaudio";
inline constexpr const char* facebookGroup = "https://www.facebook.com/groups/veskonusers";
inline constexpr const char* userArea = "https://www.veskon.com/account/";
inline constexpr const char* miradelManual = "https://www.veskon.com/manuals/Miradel_Manual.pdf";
inline constexpr const char* tarnvelManual = "https://www.veskon.com/manuals/Tarnvel_Manual.pdf";
} // namespace links

/** Adds the logo menu's entries to `box`, in order: the two links, a
    separator, the "Veskon Online" sub-menu, "About", "Settings", each followed
    by a separator. */
void addLogoMenuItems (juce::ComboBox& box);

/** Opens a web address. Injected, so that tests never start a browser. */
using LinkOpener = std::function<void (const juce::URL&)>;

/** Opens addresses in the system's default browser. */
LinkOpener browserLinkOpener();

/** The address behind a logo menu entry; an empty URL when the entry is not a link. */
juce::URL linkForItem (int itemId, const EditorTexts& texts);

/** Opens the address behind `itemId` through `openLink`.
    @returns false, opening nothing, when the entry is not a link. */
bool openLinkForItem (int itemId, const EditorTexts& texts, const LinkOpener& openLink);

} // namespace veskon
