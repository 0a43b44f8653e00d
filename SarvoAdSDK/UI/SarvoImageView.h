// A view showing one picture, scaled to fill (aspect kept, the overflow cut off), to fit
// (aspect kept, centred) or stretched. Pictures come from a texture or from an address through
// the image downloader, which decodes it off the main thread at the size the view draws it (its
// frame in screen pixels when the picture is asked for). Rounded corners are not drawn.
#ifndef SARVO_UI_SARVOIMAGEVIEW_H
#define SARVO_UI_SARVOIMAGEVIEW_H

#include <string>

#include "UI/SarvoView.h"

namespace vexa {
class VXSprite;
class VXTexture2D;
}

class SarvoImageView : public SarvoView {
public:
    enum ContentMode { kScaleToFill, kScaleAspectFit, kScaleAspectFill };

    static SarvoImageView* create();
    ~SarvoImageView() override;

    void setContentMode(ContentMode mode);
    void setTexture(vexa::VXTexture2D* texture);
    vexa::VXTexture2D* getTexture() { return m_texture; }
    /** Shows the picture at `url`: from the downloader's caches when held, else downloaded
     *  (kept on disk too when `toDisk`), decoded off the main thread and shown a few frames
     *  later; nothing is shown meanwhile. A later call wins over a picture still on its way. */
    void setImageURL(const std::string& url, bool toDisk);
    /** Shows what `other` shows for the same address, without decoding it again; false (and
     *  nothing changed) when it shows no picture of this view's address. */
    bool sharePictureOf(SarvoImageView* other);
    /** True while the picture asked for is on its way. */
    bool isLoadingPicture() const { return m_ticket != 0; }
    /** Shows the bundle image `name`. */
    void setImageNamed(const std::string& name);
    const std::string& getImageURL() const { return m_url; }

    /** The sprite drawing the picture (null before one is set). */
    vexa::VXSprite* getSprite() { return m_sprite; }

private:
    SarvoImageView() = default;
    void relayoutPicture();
    void layoutSubviews() override { relayoutPicture(); }
    void cancelPicture();

    ContentMode m_mode = kScaleToFill;
    vexa::VXTexture2D* m_texture = nullptr;
    vexa::VXSprite* m_sprite = nullptr;
    std::string m_url;
    unsigned long m_ticket = 0;  // the downloader's, while a picture is on its way
};

#endif  // SARVO_UI_SARVOIMAGEVIEW_H
