/*
 * Runs a queue of modal alerts drawn as a layer on the director's notification node, with at most
 * one on screen, which s_current tracks. show queues an alert and showNext builds the front one
 * when none is up. build lays out the dim, panel, labels, field and buttons, and sizes text with
 * fittedLabel and lineLabel so it fits the screen. Touches and typed keys reach the dialog's
 * handlers, which redraw the held button and edit the field. press closes the dialog, runs the
 * delegate and then brings up the next alert.
 */
#include "platform/linux/VXAlertDialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>

#include "VXDirector.h"
#include "draw_nodes/VXDrawNode.h"
#include "label_nodes/VXLabelTTF.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXInputSDL.h"
#include "platform/linux/VXTextRasterizer.h"
#include "touch_dispatcher/VXTouch.h"

NS_VX_BEGIN

namespace {

// Over every other view the engine's overlay holds, and before every touch handler.
const int kZOrder = 1 << 30;
// INT_MIN is the smallest priority value, which gives the dialog touches ahead of every other
// handler.
const int kTouchPriority = INT_MIN;

// Layout, in design units.
const float kScreenMargin = 20;
const float kPadding = 20;
const float kMinPanelWidth = 360;
const float kButtonMinWidth = 110;
const float kButtonHeight = 44;
const float kButtonGap = 12;
const float kFieldHeight = 40;
const float kCornerRadius = 12;
const float kButtonRadius = 8;

const char* const kFont = "DejaVu Sans";
const char* const kBoldFont = "DejaVu Sans Bold";
const float kTitleSize = 22;
const float kMessageSize = 18;
const float kButtonSize = 19;
const float kFieldSize = 20;
const float kMinTextSize = 12;

const vxColor4B kDim = {0, 0, 0, 115};
const vxColor4F kShadow = {0, 0, 0, 0.25f};
const vxColor4F kPanel = {0.98f, 0.98f, 0.99f, 1};
const vxColor4F kPanelEdge = {0.62f, 0.65f, 0.70f, 1};
const vxColor3B kTitleColour = {25, 25, 30};
const vxColor3B kMessageColour = {70, 72, 80};
const vxColor4F kField = {1, 1, 1, 1};
const vxColor4F kFieldEdge = {0.0f, 0.48f, 1.0f, 1};
const vxColor3B kFieldText = {20, 20, 20};
// Buttons: the default one filled blue, the others grey; held down, darker and sunk.
const vxColor4F kDefaultFill = {0.0f, 0.48f, 1.0f, 1};
const vxColor4F kDefaultHeld = {0.0f, 0.34f, 0.75f, 1};
const vxColor4F kDefaultEdge = {0.0f, 0.30f, 0.66f, 1};
const vxColor4F kOtherFill = {0.88f, 0.90f, 0.93f, 1};
const vxColor4F kOtherHeld = {0.74f, 0.77f, 0.82f, 1};
const vxColor4F kOtherEdge = {0.60f, 0.63f, 0.68f, 1};
const vxColor3B kDefaultText = {255, 255, 255};
const vxColor3B kOtherText = {0, 80, 190};

// The caret blinks every half second of frames (no schedule: the dialog may outlive the director).
const unsigned int kBlinkFrames = 30;

// The dialog on screen. showNext sets it; close, and the destructor of a dialog taken down without
// close, clear it.
VXAlertDialog* s_current = nullptr;

std::deque<VXAlertDialog::Alert>& waitingAlerts() {
    // A function-local static is built on first use, so a queue used during static initialisation
    // already exists.
    static std::deque<VXAlertDialog::Alert> alerts;
    return alerts;
}

void addRoundedRect(VXDrawNode* node, const VXRect& r, float radius, const vxColor4F& fill, float border,
                    const vxColor4F& edge) {
    const int kSteps = 6;  // per corner
    // The radius is capped at half the shorter side, so the corner centres of opposite sides never
    // cross.
    radius = std::min(radius, std::min(r.size.width, r.size.height) / 2);
    // Corner centres in counter-clockwise order (y up): top-right, top-left, bottom-left,
    // bottom-right.
    const float cx[4] = {r.getMaxX() - radius, r.getMinX() + radius, r.getMinX() + radius, r.getMaxX() - radius};
    const float cy[4] = {r.getMaxY() - radius, r.getMaxY() - radius, r.getMinY() + radius, r.getMinY() + radius};
    std::vector<VXPoint> points;
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= kSteps; ++s) {
            // Corner n sweeps from n × 90° to (n + 1) × 90°, 7 points each, so the 28 points trace
            // the outline counter-clockwise.
            const float a = static_cast<float>(M_PI / 2 * (corner + static_cast<float>(s) / kSteps));
            points.push_back(VXPoint(cx[corner] + radius * std::cos(a), cy[corner] + radius * std::sin(a)));
        }
    }
    node->drawPolygon(points.data(), static_cast<unsigned int>(points.size()), fill, border, edge);
}

// The part of a text that a box `width` wide and `maxHeight` high shows at kMinTextSize: the
// lines that fit it whole, as one layout at that size finds them. That layout never goes past a
// first cut, made before any: no more lines than the height holds (a line is at least the size
// high), each of no more characters than the width in units (every glyph but the zero-width ones
// advances at least one), so that a note of megabytes costs what a long one does.
std::string shownPart(const std::string& text, const char* font, float width, float maxHeight) {
    // Example: a box 320 wide and 200 high gives 200 / 12 + 1 = 17 lines and 17 × 321 = 5457
    // characters at most.
    const size_t lines = static_cast<size_t>(std::max(0.0f, maxHeight) / kMinTextSize) + 1;
    const size_t most = lines * (static_cast<size_t>(std::max(0.0f, width)) + 1);
    size_t cut = text.size(), chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only bytes that do not start with the bits 10 begin a UTF-8 character, so the count is
        // in characters and the cut never splits one.
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // The post-increment cuts at the first byte of character number most + 1, which keeps
        // exactly `most` characters.
        if (starts && chars++ == most) {
            cut = i;
            break;
        }
    }
    // Set as the label sets it (VXLabelTTF, in the content's pixels).
    const float scale = VXDirector::sharedDirector()->getContentScaleFactor();
    VXTextRequest request;
    request.text = text.substr(0, cut);
    request.fontName = font;
    request.fontSize = static_cast<int>(kMinTextSize * scale);
    request.layout.boxWidth = static_cast<int>(width * scale);
    request.layout.boxHeight = static_cast<int>(maxHeight * scale);
    size_t shown = 0;
    // When the layout cannot report how much it shows, the first cut is returned as it is.
    if (vxShownTextLength(request, &shown)) request.text.resize(shown);
    return request.text;
}

// A centred label `width` wide, set smaller (down to kMinTextSize) until it is at most
// `maxHeight` high; a text still too high is cut to the lines that fit. A text the box cannot
// show whole at the smallest size is set at that size at once: no larger one shows it either.
VXLabelTTF* fittedLabel(const std::string& whole, const char* font, float size, float width, float maxHeight) {
    const std::string text = shownPart(whole, font, width, maxHeight);
    // A cut text already overflows at the smallest size, so the larger sizes are skipped.
    if (text.size() < whole.size()) size = kMinTextSize;
    VXLabelTTF* label = nullptr;
    // Steps of 2 points: a title at 22 tries 22, 20, 18, 16, 14 and 12.
    for (; size >= kMinTextSize; size -= 2) {
        label = VXLabelTTF::create(text.c_str(), font, size, VXSize(width, 0), kVXTextAlignmentCenter);
        // A failed create returns null at once, and callers skip a null label.
        if (!label || label->getContentSize().height <= maxHeight) return label;
    }
    // The last try fixes the box height to maxHeight at the smallest size.
    return VXLabelTTF::create(text.c_str(), font, kMinTextSize, VXSize(width, maxHeight), kVXTextAlignmentCenter);
}

// A one-line label at most `width` wide: smaller when it must be, then cut.
VXLabelTTF* lineLabel(const std::string& text, const char* font, float size, float width) {
    VXLabelTTF* label = nullptr;
    // The label is unwrapped here, so its width is one line's width; it shrinks 1 point per try.
    for (; size >= kMinTextSize; size -= 1) {
        label = VXLabelTTF::create(text.c_str(), font, size);
        if (!label || label->getContentSize().width <= width) return label;
    }
    // Still too wide at 12 points: the text wraps into `width` with a box one line high, so only
    // its first line shows. If the loop never ran, kMinTextSize is used as that height.
    return fittedLabel(text, font, kMinTextSize, width, label ? label->getContentSize().height : kMinTextSize);
}

}  // namespace

// Namespace-scope definition of the in-class constant, which code built before C++17 needs
// wherever the constant is odr-used.
constexpr size_t VXAlertDialog::kMaxFieldDigits;

void VXAlertDialog::show(const Alert& alert) {
    if (alert.buttons.empty()) {
        VXLog("alert \"%s\" has no button and could never close: not shown", alert.title.c_str());
        return;
    }
    // When a dialog is already up, showNext returns at once and the alert waits in the queue.
    waitingAlerts().push_back(alert);
    showNext();
}

VXAlertDialog* VXAlertDialog::current() { return s_current; }

size_t VXAlertDialog::waiting() { return waitingAlerts().size(); }

void VXAlertDialog::dismissAll() {
    // The queue is cleared before the close, and no delegate runs for either.
    waitingAlerts().clear();
    if (s_current) s_current->close();
}

void VXAlertDialog::showNext() {
    std::deque<Alert>& alerts = waitingAlerts();
    if (s_current || alerts.empty()) return;
    VXDirector* director = VXDirector::sharedDirector();
    VXNode* host = director->getNotificationNode();
    if (!host) {
        host = VXNode::create();
        // A node created here has no parent to enter it, so it is entered by hand for the dialog
        // to get touches.
        host->onEnter();  // nothing else enters the notification node, and the dialog takes touches
        host->onEnterTransitionDidFinish();
        director->setNotificationNode(host);
    }
    VXAlertDialog* dialog = new VXAlertDialog();
    // The alert is copied before pop_front, which would leave a reference to the front dangling.
    const Alert alert = alerts.front();
    alerts.pop_front();
    if (!dialog->initWithAlert(alert)) {
        // Not autoreleased yet, so it is deleted here. The recursion then tries the next alert, at
        // most once per waiting alert.
        delete dialog;
        VXLog("alert \"%s\" could not be drawn: not shown", alert.title.c_str());
        showNext();
        return;
    }
    dialog->autorelease();
    s_current = dialog;
    host->addChild(dialog, kZOrder);
    // The desktop's text input is turned on so that typed digits reach insertText.
    if (alert.digitsField) VXInputSDL::setTextInputActive(true);
}

bool VXAlertDialog::initWithAlert(const Alert& alert) {
    if (!VXLayer::init()) return false;
    m_alert = alert;
    setTouchMode(kVXTouchesOneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    build();
    return true;
}

VXAlertDialog::~VXAlertDialog() {
    // A dialog that went through close is no longer current, so it leaves the queue alone.
    if (s_current != this) return;
    // Taken down with the director's overlay: what was waiting had nowhere left to go.
    s_current = nullptr;
    waitingAlerts().clear();
}

void VXAlertDialog::build() {
    const VXSize screen = getContentSize();
    addChild(VXLayerColor::create(kDim, screen.width, screen.height));

    const int count = static_cast<int>(m_alert.buttons.size());
    // Example: two buttons need 2 × 110 + 12 + 40 = 272, so the panel is 360 wide (less on a
    // screen narrower than 400), with 320 for text.
    const float rowWidth = count * kButtonMinWidth + (count - 1) * kButtonGap + 2 * kPadding;
    const float width = std::min(std::max(kMinPanelWidth, rowWidth), screen.width - 2 * kScreenMargin);
    const float textWidth = width - 2 * kPadding;

    VXLabelTTF* title = nullptr;
    if (!m_alert.title.empty()) title = fittedLabel(m_alert.title, kBoldFont, kTitleSize, textWidth, screen.height / 4);
    // Top and bottom padding, the button row and the gap above it: 104 units before any text.
    float fixed = 2 * kPadding + kButtonHeight + kPadding;
    if (title) fixed += title->getContentSize().height + 8;
    if (m_alert.digitsField) fixed += kFieldHeight + 14;
    VXLabelTTF* message = nullptr;
    if (!m_alert.message.empty()) {
        // The message gets whatever height is left, never less than two lines at the smallest
        // size.
        const float room = std::max(kMinTextSize * 2, screen.height - 2 * kScreenMargin - fixed);
        message = fittedLabel(m_alert.message, kFont, kMessageSize, textWidth, room);
    }
    const float height = fixed + (message ? message->getContentSize().height : 0);
    // Floored so that the panel starts on a whole design unit.
    m_panel = VXRect(std::floor((screen.width - width) / 2), std::floor((screen.height - height) / 2), width, height);

    VXDrawNode* panel = VXDrawNode::create();
    VXRect shadow = m_panel;
    shadow.origin.y -= 4;
    addRoundedRect(panel, shadow, kCornerRadius + 2, kShadow, 0, kShadow);
    addRoundedRect(panel, m_panel, kCornerRadius, kPanel, 1, kPanelEdge);
    addChild(panel);

    const float centreX = m_panel.getMidX();
    // Labels are anchored at their top centre and laid out from the panel's top down.
    float top = m_panel.getMaxY() - kPadding;
    if (title) {
        title->setColor(kTitleColour);
        title->setAnchorPoint(VXPoint(0.5f, 1));
        title->setPosition(VXPoint(centreX, top));
        addChild(title);
        top -= title->getContentSize().height + 8;
    }
    if (message) {
        message->setColor(kMessageColour);
        message->setAnchorPoint(VXPoint(0.5f, 1));
        message->setPosition(VXPoint(centreX, top));
        addChild(message);
        top -= message->getContentSize().height;
    }
    if (m_alert.digitsField) {
        top -= 14;
        m_fieldBox = VXRect(m_panel.getMinX() + kPadding, top - kFieldHeight, textWidth, kFieldHeight);
        VXDrawNode* field = VXDrawNode::create();
        addRoundedRect(field, m_fieldBox, 6, kField, 1.5f, kFieldEdge);
        addChild(field);
        m_fieldLabel = VXLabelTTF::create("", kFont, kFieldSize);
        m_fieldLabel->setColor(kFieldText);
        m_fieldLabel->setAnchorPoint(VXPoint(0, 0.5f));
        m_fieldLabel->setPosition(VXPoint(m_fieldBox.getMinX() + 10, m_fieldBox.getMidY()));
        addChild(m_fieldLabel);
        // The caret is 2 units wide and 4 taller than the field's font size.
        m_caret = VXLayerColor::create(vxc4(0, 122, 255, 255), 2, kFieldSize + 4);
        addChild(m_caret);
        updateField();
    }

    // Example: two buttons in 320 units are (320 − 12) / 2 = 154 wide each.
    const float buttonWidth = (textWidth - (count - 1) * kButtonGap) / count;
    const float buttonY = m_panel.getMinY() + kPadding;
    for (int i = 0; i < count; ++i) {
        m_buttons.push_back(
            VXRect(m_panel.getMinX() + kPadding + i * (buttonWidth + kButtonGap), buttonY, buttonWidth, kButtonHeight));
        VXDrawNode* shape = VXDrawNode::create();
        addChild(shape);
        m_buttonShapes.push_back(shape);
        drawButton(i);
        const bool isDefault = i == defaultButton();
        // The label gets 6 units of margin on each side of the button.
        VXLabelTTF* label = lineLabel(m_alert.buttons[i], isDefault ? kBoldFont : kFont, kButtonSize, buttonWidth - 12);
        if (!label) continue;
        label->setColor(isDefault ? kDefaultText : kOtherText);
        label->setPosition(VXPoint(m_buttons[i].getMidX(), m_buttons[i].getMidY()));
        // Z-order 1 keeps the label above the button shape, which drawButton redraws.
        addChild(label, 1);
    }
}

// With two or more buttons the first one after cancel is the default; a lone cancel button is its
// own default.
int VXAlertDialog::defaultButton() const { return m_alert.buttons.size() > 1 ? 1 : 0; }

VXRect VXAlertDialog::buttonRect(int index) const {
    if (index < 0 || index >= static_cast<int>(m_buttons.size())) return VXRect(0, 0, 0, 0);
    return m_buttons[index];
}

VXRect VXAlertDialog::panelRect() const { return m_panel; }

void VXAlertDialog::drawButton(int index) {
    VXDrawNode* shape = m_buttonShapes[index];
    const bool isDefault = index == defaultButton();
    // Held is false while the touch is outside its button, so a finger slid off shows the button
    // raised.
    const bool held = index == highlightedButton();
    shape->clear();
    VXRect r = m_buttons[index];
    // A raised edge below the face; held down, the face sinks onto it.
    VXRect edge = r;
    edge.origin.y -= 3;
    addRoundedRect(shape, edge, kButtonRadius, isDefault ? kDefaultEdge : kOtherEdge, 0, kShadow);
    // The edge is 3 units below the face; a held face drops 2, so 1 unit of edge still shows under
    // it.
    if (held) r.origin.y -= 2;
    addRoundedRect(shape, r, kButtonRadius, isDefault ? (held ? kDefaultHeld : kDefaultFill) : (held ? kOtherHeld : kOtherFill),
                   0, kShadow);
}

void VXAlertDialog::updateField() {
    if (!m_fieldLabel) return;
    m_fieldLabel->setString(m_field.c_str());
    // 10 units of inset on the left and 14 on the right.
    const float room = m_fieldBox.size.width - 24;
    const float wide = m_fieldLabel->getContentSize().width;
    // Text wider than the room is squeezed horizontally rather than cut, so every digit stays
    // visible.
    m_fieldLabel->setScaleX(wide > room ? room / wide : 1);
    const float textEnd = m_fieldBox.getMinX() + 10 + std::min(wide, room);
    m_caret->setPosition(VXPoint(textEnd + 1, m_fieldBox.getMidY() - (kFieldSize + 4) / 2));
    // The caret is shown and its blink restarted on every change, so it is lit right after a
    // keystroke.
    m_caret->setVisible(true);
    m_blinkStart = VXDirector::sharedDirector()->getTotalFrames();  // the blink starts over
}

void VXAlertDialog::visit() {
    if (m_caret) {
        // Frame counts are unsigned, so the difference stays right even when the counter wraps.
        const unsigned int since = VXDirector::sharedDirector()->getTotalFrames() - m_blinkStart;
        // Frames 0–29 after a change show the caret, frames 30–59 hide it, and so on.
        m_caret->setVisible((since / kBlinkFrames) % 2 == 0);
    }
    VXLayer::visit();
}

void VXAlertDialog::insertText(const char* text) {
    if (!m_alert.digitsField || !text) return;
    const size_t before = m_field.size();
    for (const char* c = text; *c; ++c) {
        // Non-digits are skipped, and digits past the limit are dropped while the rest of the text
        // is still scanned.
        if (*c >= '0' && *c <= '9' && m_field.size() < kMaxFieldDigits) m_field += *c;
    }
    if (m_field.size() != before) updateField();
}

void VXAlertDialog::deleteBackward() {
    // Without a digits field insertText never fills m_field, so this returns here.
    if (m_field.empty()) return;
    m_field.pop_back();
    updateField();
}

void VXAlertDialog::press(int index) {
    // A dialog already closed ignores presses, so a second Return or a late touch does nothing.
    if (s_current != this || index < 0 || index >= static_cast<int>(m_alert.buttons.size())) return;
    VXLog("alert \"%s\": button %d (%s)", m_alert.title.c_str(), index, m_alert.buttons[index].c_str());
    // The delegate and the field text are copied before close, and the delegate gets those copies.
    const auto onButton = m_alert.onButton;
    const std::string text = m_field;
    // Off the screen before the delegate runs: an alert it shows comes up in this one's place.
    retain();
    close();
    // s_current is already null here, so an alert the delegate shows comes up at once; the
    // showNext after it then finds that one on screen and returns.
    if (onButton) onButton(index, text);
    showNext();
    release();
}

void VXAlertDialog::close() {
    if (s_current == this) s_current = nullptr;
    if (m_alert.digitsField) {
        VXDesktopGLView* view = VXDesktopGLView::sharedEGLView();
        // Text input stays on only if the GL view itself wants it.
        VXInputSDL::setTextInputActive(view && view->isFirstResponder());
    }
    m_touch = nullptr;
    removeFromParentAndCleanup(true);
}

int VXAlertDialog::buttonAt(VXTouch* touch) const {
    // convertToNodeSpace is not const, hence the cast.
    const VXPoint p = const_cast<VXAlertDialog*>(this)->convertToNodeSpace(touch->getLocation());
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].containsPoint(p)) return static_cast<int>(i);
    }
    return -1;
}

bool VXAlertDialog::vxTouchBegan(VXTouch* touch, VXEvent*) {
    // Every touch is taken; only the first one down works the buttons.
    if (m_touch) return true;
    m_touch = touch;
    m_held = buttonAt(touch);
    m_inside = m_held >= 0;
    if (m_held >= 0) drawButton(m_held);
    return true;
}

void VXAlertDialog::vxTouchMoved(VXTouch* touch, VXEvent*) {
    if (touch != m_touch || m_held < 0) return;
    const bool inside = buttonAt(touch) == m_held;
    // Redraws only when the touch crosses the button's edge.
    if (inside == m_inside) return;
    m_inside = inside;
    drawButton(m_held);
}

void VXAlertDialog::vxTouchEnded(VXTouch* touch, VXEvent*) {
    if (touch != m_touch) return;
    const int held = m_held;
    const bool hit = held >= 0 && buttonAt(touch) == held;
    // The state is cleared before the redraw so that the button is drawn raised, and before press,
    // which may take the dialog down.
    m_touch = nullptr;
    m_held = -1;
    if (held >= 0) drawButton(held);
    if (hit) press(held);
}

void VXAlertDialog::vxTouchCancelled(VXTouch* touch, VXEvent*) {
    if (touch != m_touch) return;
    // A cancelled touch raises the button but never presses it.
    const int held = m_held;
    m_touch = nullptr;
    m_held = -1;
    if (held >= 0) drawButton(held);
}

NS_VX_END
