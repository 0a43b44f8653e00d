// The offer-wall screen: a full-screen list of offers under a bar with the title, Cancel (close)
// and Refresh (load again). It loads the list from the ad server, opens an offer's task dialog
// at the bottom of the screen when its row is tapped, and reports that tap as a click.
#ifndef SARVO_WALLOFFER_WALLOFFERVIEWCONTROLLER_H
#define SARVO_WALLOFFER_WALLOFFERVIEWCONTROLLER_H

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/SarvoView.h"

class SarvoActivityIndicator;
class SarvoButton;
class SarvoLabel;
class SarvoTableView;
class WallOfferModel;
namespace vexa {
class VXNode;
}

class WallOfferViewController : public SarvoView {
public:
    /** Creates the screen inside its navigation bar and slides it up over `host` (null: over
     *  every scene). */
    static WallOfferViewController* presentFrom(vexa::VXNode* host);
    static WallOfferViewController* create();

    void viewDidLoad();
    void setupMainView();
    void loadAdData();
    void processingResponseData(const std::string& text);
    /** The same with the reply's JSON value already read (null: the text was not JSON). */
    void processingResponseDocument(const rapidjson::Document* doc);
    void showLoading();
    void dismissLoading();
    void backAction();
    void refreshAction() { loadAdData(); }
    void reloadTable();

    int tableViewNumberOfRowsInSection() const { return static_cast<int>(dataArray.size()); }
    SarvoView* tableViewCellForRowAtIndexPath(int row);
    void tableViewDidSelectRowAtIndexPath(int row);

    SarvoTableView* myTableView = nullptr;
    std::vector<std::shared_ptr<WallOfferModel>> dataArray;
    SarvoActivityIndicator* mActivityIndicator = nullptr;
    SarvoLabel* titleLabel = nullptr;
    SarvoButton* cancelItem = nullptr;
    SarvoButton* refreshItem = nullptr;

    static const float kBarHeight;

private:
    WallOfferViewController() = default;
};

#endif  // SARVO_WALLOFFER_WALLOFFERVIEWCONTROLLER_H
