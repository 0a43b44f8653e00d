// The platform-independent half of the GL view: frame and design sizes, the policy between
// them, viewport and scissor in design units, and the bookkeeping that turns the platform's
// touches into VXTouch objects with stable slots.
#ifndef VEXA_PLATFORM_VXEGLVIEWPROTOCOL_H
#define VEXA_PLATFORM_VXEGLVIEWPROTOCOL_H

#include "foundation/VXGeometry.h"

NS_VX_BEGIN

class EGLTouchDelegate;
class VXSet;

/** How the design resolution is mapped onto the frame. */
enum ResolutionPolicy {
    /** Both axes scaled independently to fill the frame. */
    kResolutionExactFit = 0,
    /** One scale, the larger: fills the frame and crops. */
    kResolutionNoBorder = 1,
    /** One scale, the smaller: shows everything, with borders. */
    kResolutionShowAll = 2,
    /** The vertical scale for both axes; the design width adapts to the frame. */
    kResolutionFixedHeight = 3,
    /** The horizontal scale for both axes; the design height adapts to the frame. */
    kResolutionFixedWidth = 4,
    /** Before the first setDesignResolutionSize. */
    kResolutionUnKnown = 5,
};

/** Most touches tracked at once; a further finger is ignored until one lifts. */
static const int kVXMaxTouches = 5;

/**
 * The platform's view derives from this, supplies the four platform operations and feeds it
 * touches (ids and positions in frame pixels, origin top left). The director owns the view it
 * is given: it deletes a view it replaces, and ends its view when it is purged.
 *
 * The touch bookkeeping (five slots, platform id to slot) is one set for the whole process.
 * Main thread only.
 */
class VXEGLViewProtocol {
public:
    VXEGLViewProtocol();
    virtual ~VXEGLViewProtocol();

    /** Releases the platform surface; the director forgets the view afterwards. */
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    /** Presents the finished frame. */
    virtual void swapBuffers() = 0;
    /** Shows or hides the on-screen keyboard. */
    virtual void setIMEKeyboardState(bool bOpen) = 0;

    /** The drawable surface in pixels. */
    virtual const VXSize& getFrameSize() const;
    /** Sets the frame size and makes the design size equal to it. */
    virtual void setFrameSize(float width, float height);
    /** The part of the design space that shows on the frame. */
    virtual VXSize getVisibleSize() const;
    virtual VXPoint getVisibleOrigin() const;
    /** Maps (width, height) design units onto the frame under `resolutionPolicy`, centres the
     *  viewport and gives the director the new window size. A zero size changes nothing. */
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    /** The coordinate space the game is written against, in design units. */
    virtual const VXSize& getDesignResolutionSize() const;
    /** Where the view hands its touch sets (the director's touch dispatcher). Not owned. */
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);

    /** Sets the GL viewport for a rectangle given in design units. */
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    /** Sets the GL scissor box for a rectangle given in design units. */
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    /** The current scissor box in design units. */
    virtual VXRect getScissorRect();

    /** Keeps at most 49 characters; null and "" are ignored. */
    virtual void setViewName(const char* pszViewName);
    const char* getViewName() const { return m_szViewName; }

    /** Parallel arrays of `num` platform ids and frame-pixel positions. A begin for an id
     *  already down and a sixth simultaneous touch are ignored; an empty set is not passed on. */
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    /** Ids not down are ignored; an empty set is not passed on. */
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    /** Frees the slots of the ids that are down. The delegate is called even with an empty set. */
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    /** Cancels every touch that is down, at its last position, and frees every slot. The
     *  platform calls it when the window loses focus, so lifts it never sees cannot keep
     *  slots taken. The delegate is called only when a touch was down. */
    void cancelAllTouches();

    const VXRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

private:
    VXEGLViewProtocol(const VXEGLViewProtocol&) = delete;
    VXEGLViewProtocol& operator=(const VXEGLViewProtocol&) = delete;

    // Frees the slots of the ids that are down and collects their touches into `set`.
    void getSetOfTouchesEndOrCancel(VXSet& set, int num, int ids[], float xs[], float ys[]);

protected:
    EGLTouchDelegate* m_pDelegate;
    VXSize m_obScreenSize;      // frame size, pixels
    VXSize m_obDesignResolutionSize;
    VXRect m_obViewPortRect;    // frame pixels
    char m_szViewName[50];
    float m_fScaleX;            // frame pixels per design unit
    float m_fScaleY;
    ResolutionPolicy m_eResolutionPolicy;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXEGLVIEWPROTOCOL_H
