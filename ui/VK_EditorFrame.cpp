#include "VK_EditorFrame.h"

namespace veskon
{

VK_EditorFrame::VK_EditorFrame (VK_AudioProcessor& owner, const EditorTexts& editorTexts, const EditorArt& editorArt, juce::AudioProcessorParameter* frequency)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      aboutPanel (editorTexts),
      settingsWindow (*this, owner.settings, editorTexts.displayName),
      art (editorArt),
      texts (editorTexts),
      frequencyParameter (frequency)
{
    setLookAndFeel (&lookAndFeel);
    // Pale text on a 90 % opaque dark ground for every menu of the editor.
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffc2beba));
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xe6272b2b));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xe6272b2b));
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc2beba));

    addAndMakeVisible (logoMenu);
    logoMenu.setName ("logoMenu");
    logoMenu.addListener (this);
    logoMenu.setEditableText (false);
    logoMenu.setLookAndFeel (&lookAndFeel);
    for (const auto colourId : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                                 juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        logoMenu.setColour (colourId, juce::Colours::transparentBlack);
    logoMenu.setColour (juce::ComboBox::textColourId, juce::Colour (0xffececec));
    addLogoMenuItems (logoMenu);

    background = art.reference.background;

    frequencyKnob = std::make_unique<FilmStripKnob> (art.reference.knobStrip, layout::knobFrames, false, frequencyParameter);
    addAndMakeVisible (*frequencyKnob);
    frequencyKnob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    frequencyKnob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    frequencyKnob->popupDisplayEnabled = true;
    frequencyKnob->popupParent = this;
    frequencyKnob->setTextValueSuffix ({});
    frequencyKnob->addListener (this);
    // The knob holds the parameter's normalised value.
    frequencyKnob->setRange (0.0, 1.0, 0.0);
    frequencyKnob->setDoubleClickReturnValue (true, frequencyParameter->getDefaultValue(),
                                              juce::ModifierKeys::altModifier);
    frequencyKnob->setLookAndFeel (&lookAndFeel);
    knobs.push_back (frequencyKnob.get());
}

VK_EditorFrame::~VK_EditorFrame()
{
    setLookAndFeel (nullptr);
    // The knob and the logo menu hold the look and feel too; they go first.
    knobs.clear();
    frequencyKnob.reset();
    logoMenu.setLookAndFeel (nullptr);
}

void VK_EditorFrame::addSwitch (VK_ImageButton& button)
{
    addAndMakeVisible (button);
    const auto& images = art.reference;
    button.setImages (true, true, true, images.buttonOff, 1.0f, juce::Colours::transparentBlack, images.buttonOver, 1.0f,
                      juce::Colours::transparentBlack, images.buttonOn, 1.0f, juce::Colours::transparentBlack, 0.0f);
    button.addListener (this);
    button.setClickingTogglesState (true);
    switches.push_back (&button);
}

void VK_EditorFrame::useArtForSize()
{
    const auto* ownArt = art.forEditorSize (getWidth(), getHeight());
    const auto& images = ownArt != nullptr ? *ownArt : art.reference;

    background = images.background;
    backgroundFitsSize = ownArt != nullptr;
    frequencyKnob->setFilmStrip (images.knobStrip);

    for (auto* button : switches)
        button->setImages (false, true, true, images.buttonOff, 1.0f, juce::Colours::transparentBlack, images.buttonOver,
                           1.0f, juce::Colours::transparentBlack, images.buttonOn, 1.0f,
                           juce::Colours::transparentBlack, 0.0f);
}

void VK_EditorFrame::completeConstruction()
{
    for (auto* knob : knobs)
    {
        knob->lockMenuEnabled = true;
        knob->locked = processor.lockedParameters[(size_t) knob->parameterIndex].load();
    }

    // Added last, so the layer lies above every control.
    addAndMakeVisible (aboutPanel);
    aboutPanel.setVisible (false);

    // A state can hold any positive size; a huge one would ask for gigabytes
    // of window and backing images. The capped size is written back by resized().
    setSize (juce::jmin (processor.currentWidth.load(), maximumWidth),
             juce::jmin (processor.currentHeight.load(), maximumHeight));
    startTimer (timerPeriodMs);
}

void VK_EditorFrame::paint (juce::Graphics& g)
{
    const auto scale = EditorScale::forSize (getWidth(), getHeight());

    if (! background.isValid() || g.isClipEmpty())
        return;

    if (backgroundFitsSize)
        g.drawImageAt (background, 0, 0);
    else
        g.drawImageTransformed (background, juce::AffineTransform::scale (scale.ix));
}

void VK_EditorFrame::resized()
{
    const auto scale = EditorScale::forSize (getWidth(), getHeight());

    useArtForSize();
    logoMenu.setBounds (scale.place (layout::logoMenu));
    aboutPanel.setBounds (getLocalBounds());
    aboutPanel.setPanelSize (layout::aboutPanel.width, layout::aboutPanel.height);
    frequencyKnob->setBounds (scale.placeArt (layout::frequencyKnob, layout::knobFrame));
    layoutProductControls (scale);

    processor.currentWidth = getWidth();
    processor.currentHeight = getHeight();
}

void VK_EditorFrame::exchangeLocks()
{
    for (auto it = knobs.rbegin(); it != knobs.rend(); ++it)
    {
        auto* knob = *it;

        if (knob->unlockAllRequested)
            for (auto* other : knobs)
                other->locked = other->unlockAllRequested = false;

        processor.lockedParameters[(size_t) knob->parameterIndex] = knob->locked;
    }
}

void VK_EditorFrame::timerCallback()
{
    exchangeLocks();
    frequencyKnob->setValue (frequencyParameter->getValue(), juce::dontSendNotification);
    refreshProductControls();
}

void VK_EditorFrame::sliderValueChanged (juce::Slider* slider)
{
    if (slider == frequencyKnob.get() && frequencyParameter != nullptr)
        frequencyParameter->setValueNotifyingHost ((float) slider->getValue());
}

void VK_EditorFrame::sliderDragStarted (juce::Slider* slider)
{
    if (slider == frequencyKnob.get() && frequencyParameter != nullptr)
        frequencyParameter->beginChangeGesture();
}

void VK_EditorFrame::sliderDragEnded (juce::Slider* slider)
{
    if (slider == frequencyKnob.get() && frequencyParameter != nullptr)
        frequencyParameter->endChangeGesture();
}

void VK_EditorFrame::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &logoMenu)
        return;

    const auto itemId = logoMenu.getSelectedId();

    if (itemId == 0)
        return;

    if (itemId == aboutItem)
        aboutPanel.setVisible (true);
    else if (itemId == settingsItem)
        settingsWindow.open();
    else
        openLinkForItem (itemId, texts, openLink);

    // The box never shows an item, and the same item can be chosen again.
    logoMenu.setSelectedId (0, juce::sendNotificationAsync);
}

} // namespace veskon
