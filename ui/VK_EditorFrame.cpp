/*
 * Provides the editor frame the products share: the logo menu, the frequency knob, the switches a
 * product registers with addSwitch, the about layer and the settings window. A product constructs
 * it, adds its switches, then calls completeConstruction, which restores the locks and the size
 * and starts the timer. Each resized() picks the art for the new size, lays out the controls,
 * renumbers the focus order by position and stores the size in the processor. The timer copies
 * lock flags into the processor and parameter values into the controls, and the editor paints its
 * own focus mark over the focused control.
 */
#include "VK_EditorFrame.h"

namespace veskon
{

namespace
{
/** The light line of the focus mark over a dark halo, so that it shows on
    the dark panel and on a lit key alike. */
void drawFocusMark (juce::Graphics& g, const juce::Path& mark, float thickness)
{
    // The halo is 2 px wider than the line, so 1 px of it shows on each side.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (mark, juce::PathStrokeType (thickness + 2.0f));
    g.setColour (juce::Colour (0xfff4efe2));
    g.strokePath (mark, juce::PathStrokeType (thickness));
}
} // namespace

// frequency must not be null: the constructor reads its default value and its name.
VK_EditorFrame::VK_EditorFrame (VK_AudioProcessor& processorToUse, const EditorTexts& editorTexts, const EditorArt& editorArt, juce::AudioProcessorParameter* frequency)
    : juce::AudioProcessorEditor (processorToUse),
      editedProcessor (processorToUse),
      aboutPanel (editorTexts),
      settingsWindow (*this, processorToUse.settings, editorTexts.displayName),
      art (editorArt),
      texts (editorTexts),
      frequencyParameter (frequency)
{
    setTitle (editorTexts.displayName);
    // The host gives the window's focus to the editor itself, which uses no
    // key then but Tab; Tab stays among the editor's controls.
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    // These colours override the ones set by the look and feel's constructor.
    setLookAndFeel (&lookAndFeel);
    // Pale text on a 90 % opaque dark ground for every menu of the editor.
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffc2beba));
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xe6272b2b));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xe6272b2b));
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc2beba));

    addAndMakeVisible (logoMenu);
    logoMenu.setName ("logoMenu");
    logoMenu.setTitle ("Veskon menu");
    logoMenu.setDescription ("Web links, About and Settings");
    logoMenu.addListener (this);
    logoMenu.setEditableText (false);
    logoMenu.setLookAndFeel (&lookAndFeel);
    // With every box colour transparent, the combo box draws nothing over the background art; the
    // editor's focus mark shows focus instead.
    for (const auto colourId : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                                 juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        logoMenu.setColour (colourId, juce::Colours::transparentBlack);
    logoMenu.setColour (juce::ComboBox::textColourId, juce::Colour (0xffececec));
    addLogoMenuItems (logoMenu);

    // The reference art serves until the first resized() picks art for the actual size.
    background = art.reference.background;

    frequencyKnob = std::make_unique<FilmStripKnob> (art.reference.knobStrip, layout::knobFrames, false, frequencyParameter);
    addAndMakeVisible (*frequencyKnob);
    frequencyKnob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    frequencyKnob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The value bubble is placed inside the editor.
    frequencyKnob->popupDisplayEnabled = true;
    frequencyKnob->popupParent = this;
    frequencyKnob->setTextValueSuffix ({});
    frequencyKnob->addListener (this);
    // The knob holds the parameter's normalised value.
    frequencyKnob->setRange (0.0, 1.0, 0.0);
    // Alt plus double-click resets to the parameter's default, which is already a normalised value
    // like the knob's.
    frequencyKnob->setDoubleClickReturnValue (true, frequencyParameter->getDefaultValue(),
                                              juce::ModifierKeys::altModifier);
    frequencyKnob->setLookAndFeel (&lookAndFeel);
    frequencyKnob->setTitle (frequencyParameter->getName (64));
    // The knobs list drives lock exchange, lock restoration and focus order.
    knobs.push_back (frequencyKnob.get());

    // Removed in the destructor, before the controls it reports on are destroyed.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

VK_EditorFrame::~VK_EditorFrame()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    aboutPanel.removeComponentListener (this);
    setLookAndFeel (nullptr);
    // The knob and the logo menu hold the look and feel too; they go first.
    knobs.clear();
    frequencyKnob.reset();
    logoMenu.setLookAndFeel (nullptr);
}

void VK_EditorFrame::addSwitch (VK_ImageButton& button, const juce::String& title, const juce::String& group, juce::AccessibilityRole role)
{
    button.setTitle (title);
    button.setDescription (group);
    button.setAccessibleRole (role);
    addAndMakeVisible (button);
    const auto& images = art.reference;
    // This call sizes the button to its image; the later calls in useArtForSize pass false and
    // leave the size alone.
    button.setImages (true, true, true, images.buttonOff, 1.0f, juce::Colours::transparentBlack, images.buttonOver, 1.0f,
                      juce::Colours::transparentBlack, images.buttonOn, 1.0f, juce::Colours::transparentBlack, 0.0f);
    button.addListener (this);
    // Clicking flips the toggle before the listener hears of it, which SwitchPair and OnOffSwitch
    // expect.
    button.setClickingTogglesState (true);
    switches.push_back (&button);
}

void VK_EditorFrame::useArtForSize()
{
    // With no art for this size the pointer is null: the reference art is used, and paint() scales
    // it.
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
        // Each knob takes the lock state stored in the processor at its parameter index.
        knob->lockMenuEnabled = true;
        knob->locked = editedProcessor.lockedParameters[(size_t) knob->parameterIndex].load();
    }

    // Added last, so the layer lies above every control.
    addAndMakeVisible (aboutPanel);
    aboutPanel.setVisible (false);
    aboutPanel.addComponentListener (this);

    // A state can hold any positive size; a huge one would ask for gigabytes
    // of window and backing images. The capped size is written back by resized().
    setSize (juce::jmin (editedProcessor.currentWidth.load(), maximumWidth),
             juce::jmin (editedProcessor.currentHeight.load(), maximumHeight));
    startTimer (timerPeriodMs);
}

void VK_EditorFrame::paint (juce::Graphics& g)
{
    const auto scale = EditorScale::forSize (getWidth(), getHeight());

    // Nothing is drawn without a valid background, or when nothing needs painting.
    if (! background.isValid() || g.isClipEmpty())
        return;

    // Art made for this size is drawn 1:1; the reference art is drawn through a scale transform
    // built from scale.ix.
    if (backgroundFitsSize)
        g.drawImageAt (background, 0, 0);
    else
        g.drawImageTransformed (background, juce::AffineTransform::scale (scale.ix));
}

void VK_EditorFrame::resized()
{
    const auto scale = EditorScale::forSize (getWidth(), getHeight());

    // The focus order is set last, because it sorts the controls by their new positions.
    useArtForSize();
    logoMenu.setBounds (scale.place (layout::logoMenu));
    aboutPanel.setBounds (getLocalBounds());
    aboutPanel.setPanelSize (layout::aboutPanel.width, layout::aboutPanel.height);
    frequencyKnob->setBounds (scale.placeArt (layout::frequencyKnob, layout::knobFrame));
    layoutProductControls (scale);
    orderFocus();

    // completeConstruction restores this stored size the next time.
    editedProcessor.currentWidth = getWidth();
    editedProcessor.currentHeight = getHeight();
}

std::vector<juce::Component*> VK_EditorFrame::getControlsInFocusOrder() const
{
    std::vector<juce::Component*> controls { const_cast<VK_ComboBox*> (&logoMenu) };
    controls.insert (controls.end(), knobs.begin(), knobs.end());
    controls.insert (controls.end(), switches.begin(), switches.end());

    // Rows of the layout: at every size a control's top is its row's.
    std::stable_sort (controls.begin(), controls.end(), [] (const juce::Component* a, const juce::Component* b)
                      { return std::make_pair (a->getY(), a->getX()) < std::make_pair (b->getY(), b->getX()); });
    return controls;
}

void VK_EditorFrame::orderFocus()
{
    int order = 0;

    // Orders run from 1, since JUCE treats 0 as no explicit order.
    for (auto* control : getControlsInFocusOrder())
        control->setExplicitFocusOrder (++order);
}

juce::Rectangle<float> VK_EditorFrame::getFocusMarkArea (const juce::Component& control) const
{
    const auto scale = EditorScale::forSize (getWidth(), getHeight());
    const auto bounds = control.getBounds().toFloat();

    // The logo menu's mark is its bounds, inset by focusMarkInset scaled through scale.ix and
    // scale.iy.
    if (&control == &logoMenu)
        return bounds.reduced (layout::focusMarkInset * scale.ix, layout::focusMarkInset * scale.iy);

    if (dynamic_cast<const FilmStripKnob*> (&control) != nullptr)
    {
        // Halfway between the knob's skirt and the dial's ticks, in the
        // knob's own image scale.
        const auto radius = (layout::knobRadius + layout::dialTickInnerRadius) / 2.0f;
        // Image pixels map to component pixels by the ratio of the bounds to the frame size; e.g.
        // a 60 px wide knob with a 120 px frame gives 0.5.
        const auto perPixelX = bounds.getWidth() / (float) layout::knobFrame.width;
        const auto perPixelY = bounds.getHeight() / (float) layout::knobFrame.height;
        return juce::Rectangle<float> (2.0f * radius * perPixelX, 2.0f * radius * perPixelY).withCentre (bounds.getCentre());
    }

    // A switch's mark hugs the key drawn inside the button image, mapped the same way and then
    // inset.
    const auto perPixelX = bounds.getWidth() / (float) layout::buttonImage.width;
    const auto perPixelY = bounds.getHeight() / (float) layout::buttonImage.height;
    const auto key = juce::Rectangle<float> (bounds.getX() + (float) layout::buttonKey.x * perPixelX,
                                             bounds.getY() + (float) layout::buttonKey.y * perPixelY,
                                             (float) layout::buttonKey.width * perPixelX,
                                             (float) layout::buttonKey.height * perPixelY);
    return key.reduced (layout::focusMarkInset * perPixelX, layout::focusMarkInset * perPixelY);
}

juce::Component* VK_EditorFrame::getFocusedControl() const
{
    // Only the editor's own controls count; focus anywhere else, such as inside the about panel,
    // gives null.
    for (auto* control : getControlsInFocusOrder())
        if (control->hasKeyboardFocus (false))
            return control;

    return nullptr;
}

void VK_EditorFrame::paintOverChildren (juce::Graphics& g)
{
    auto* control = getFocusedControl();

    // No mark is drawn while the about layer covers the editor.
    if (control == nullptr || aboutPanel.isVisible())
        return;

    const auto scale = EditorScale::forSize (getWidth(), getHeight());
    // At least a whole pixel, however small the editor.
    const auto thickness = juce::jmax (1.0f, layout::focusMarkThickness * scale.ix);
    const auto area = getFocusMarkArea (*control);

    juce::Path mark;

    if (dynamic_cast<FilmStripKnob*> (control) != nullptr)
        mark.addEllipse (area);
    else
        mark.addRoundedRectangle (area, juce::jmin (area.getHeight() / 4.0f, 3.0f * scale.ix * 2.0f));

    drawFocusMark (g, mark, thickness);
}

void VK_EditorFrame::globalFocusChanged (juce::Component*)
{
    // The editor draws the mark over its children, and a control's change
    // of focus repaints only the control: the editor repaints where the
    // mark was and where it goes.
    const auto markArea = [this] (juce::Component* control)
    { return getFocusMarkArea (*control).getSmallestIntegerContainer().expanded (3); };

    // Expanded by 3 px so that the repaint reaches the stroke, which straddles the edge of the
    // area.
    if (markedControl != nullptr)
        repaint (markArea (markedControl.getComponent()));

    // The new focus is remembered so that the next change can clear its mark.
    markedControl = getFocusedControl();

    if (markedControl != nullptr)
        repaint (markArea (markedControl.getComponent()));
}

void VK_EditorFrame::componentVisibilityChanged (juce::Component& component)
{
    // Closed while it had the focus, the layer hands it to the editor: back
    // to the logo menu, where the user opened it.
    if (&component == &aboutPanel && ! aboutPanel.isVisible() && hasKeyboardFocus (false))
        logoMenu.grabKeyboardFocus();

    // The layer showing or hiding turns the mark off or on, so the whole editor repaints.
    repaint();
}

bool VK_EditorFrame::keyPressed (const juce::KeyPress& key)
{
    // With the editor itself focused, Tab goes to the first control and Shift+Tab to the last; the
    // list is never empty, because it always holds the logo menu.
    if (key.isKeyCode (juce::KeyPress::tabKey) && hasKeyboardFocus (false))
    {
        const auto controls = getControlsInFocusOrder();
        (key.getModifiers().isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
        return true;
    }

    // VK_ComboBox refuses keys, so the context-menu key arrives here and opens the logo menu.
    if (keyboard::isContextMenuKeyPress (key) && logoMenu.hasKeyboardFocus (false))
    {
        logoMenu.showPopup();
        return true;
    }

    return false;
}

bool VK_EditorFrame::keyStateChanged (bool isKeyDown)
{
    // keyStateChanged carries no key code, so the menu key is polled through isMenuKeyDown, and
    // the menu opens when menuKey reports that it went down.
    if (menuKey.wentDown (isKeyDown && isMenuKeyDown()) && logoMenu.hasKeyboardFocus (false))
    {
        logoMenu.showPopup();
        return true;
    }

    return juce::AudioProcessorEditor::keyStateChanged (isKeyDown);
}

std::unique_ptr<juce::AccessibilityHandler> VK_EditorFrame::createAccessibilityHandler()
{
    // The editor is exposed as a group holding its controls.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

bool VK_EditorFrame::isMenuKeyDown() const { return keyboard::isMenuKeyDown(); }

void VK_EditorFrame::exchangeLocks()
{
    // Any knob's unlock-all request clears every knob's lock and request flag; processor entries
    // already copied earlier in this pass pick up the cleared value on the next tick.
    for (auto it = knobs.rbegin(); it != knobs.rend(); ++it)
    {
        auto* knob = *it;

        if (knob->unlockAllRequested)
            for (auto* other : knobs)
                other->locked = other->unlockAllRequested = false;

        // The processor's atomic lock array is indexed by each knob's parameter index.
        editedProcessor.lockedParameters[(size_t) knob->parameterIndex] = knob->locked;
    }
}

void VK_EditorFrame::timerCallback()
{
    exchangeLocks();
    // The value is pulled without notification, so the knob does not send it back to the host.
    frequencyKnob->setValue (frequencyParameter->getValue(), juce::dontSendNotification);
    refreshProductControls();
}

void VK_EditorFrame::sliderValueChanged (juce::Slider* slider)
{
    // The knob's 0 to 1 value goes to the host as the normalised parameter value.
    if (slider == frequencyKnob.get() && frequencyParameter != nullptr)
        frequencyParameter->setValueNotifyingHost ((float) slider->getValue());
}

void VK_EditorFrame::sliderDragStarted (juce::Slider* slider)
{
    // Drag start and drag end bracket the changes as one gesture for the host.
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

    // Id 0 comes from the box's own reset below, which arrives asynchronously, and is ignored.
    if (itemId == 0)
        return;

    // About shows the layer and Settings opens the window; every other id goes to openLinkForItem,
    // which opens nothing for an id without an address.
    if (itemId == aboutItem)
    {
        // Chosen from the keyboard, the focus goes into the panel, where
        // Escape or its close button end it.
        const bool focusInEditor = hasKeyboardFocus (true);
        aboutPanel.setVisible (true);

        if (focusInEditor)
            aboutPanel.grabKeyboardFocus();
    }
    else if (itemId == settingsItem)
        settingsWindow.open();
    else
        openLinkForItem (itemId, texts, openLink);

    // The box never shows an item, and the same item can be chosen again.
    logoMenu.setSelectedId (0, juce::sendNotificationAsync);
}

} // namespace veskon
