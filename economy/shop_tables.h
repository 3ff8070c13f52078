#pragma once
// The shop's tables as the workbook gives them: sheets "每日商店" and "商城", with the
// shop's cells of "公式与参数".
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// One daily-shop slot; every list is indexed by the slot's item type.
struct dailySaleData {
    std::vector<std::string> saleType;
    std::vector<float> saleWeight;
    std::vector<std::vector<int32_t>> saleCountList;
    std::vector<std::vector<float>> saleCountWeightList;
    std::vector<std::vector<std::string>> salePriceTypeList;  // "金币", "钻石" or "广告"
    std::vector<std::vector<float>> salePriceTypeWeightList;
    std::vector<std::vector<float>> saleDiscountList;
    std::vector<std::vector<float>> saleDiscountWeightList;
};

struct ShopTable {
    int32_t freeGemMaxAdCount = 0;
    int32_t freeGemMaxAdCd = 0;
    float freeGemRewardCount = 0.f;
    std::vector<dailySaleData> dailySaleDataList;  // one per daily-shop slot
    std::vector<int32_t> freeDrawTimeList;
    std::vector<float> drawPriceList;                               // gems per open, per box
    std::vector<std::vector<std::vector<int32_t>>> drawRewardList;  // [box][level]: gold, q1..q3
    std::vector<int32_t> drawLevelExpList;
    std::vector<float> goldShopCountList, goldShopDiscountList;  // three gold-shop cells
    int32_t goldAdMaxCount = 0;
    std::vector<std::string> boxNameList;        // 0 the normal box, 1 the advanced one
    std::vector<int32_t> adTicketPkgCountParam;  // sizes of an ad-ticket pack
    std::vector<float> adTicketPkgWeightParam;
    float minFragExtraWeight = 3.f;
};

}  // namespace game
