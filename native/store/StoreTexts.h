// StoreTexts: every text of the store that the player reads (the confirmation's buttons, the
// titles, messages and button of the store's alerts, the reasons a purchase fails) in the player's
// language. Each is a setting of the master data, read through Common as the game reads its own
// texts: "config.json" holds the Japanese ones, "config.eng.json" the English ones. Used by
// LocalStore, StoreJournal and StorePurchases; main thread only.
#pragma once

#include <string>

class StoreTexts {
public:
    // The keys of the texts in the master data's "config" table.
    static constexpr const char* kErrorTitle = "STORE_ALERT_ERROR_TITLE";
    static constexpr const char* kOkButton = "STORE_ALERT_OK";
    static constexpr const char* kBuyButton = "STORE_CONFIRM_BUY";
    static constexpr const char* kCancelButton = "STORE_CONFIRM_CANCEL";
    static constexpr const char* kInvalidItem = "MESSAGE_STORE_INVALID_ITEM";
    static constexpr const char* kCancelled = "MESSAGE_STORE_CANCELLED";
    static constexpr const char* kNotAllowed = "MESSAGE_STORE_NOT_ALLOWED";
    static constexpr const char* kUnconfirmed = "MESSAGE_STORE_UNCONFIRMED";
    static constexpr const char* kUnreachable = "MESSAGE_STORE_UNREACHABLE";
    static constexpr const char* kInterrupted = "MESSAGE_STORE_INTERRUPTED";
    static constexpr const char* kCreditNextStart = "MESSAGE_STORE_CREDIT_NEXT_START";
    // The message of a failed request that brings no explanation of its own.
    static constexpr const char* kConnection = "MESSAGE_SHOP_BUYITEM_CONNECTION";
    // The unit after a product's price.
    static constexpr const char* kPriceUnit = "REAL_PRICE_UNIT";

    // The text of the key; the key itself when the master data has none, as for every text.
    static std::string get(const char* key);
    // The title of what the player is told that is no error (a purchase they cancelled): the
    // game's own title of its plain alerts.
    static std::string noticeTitle();
    // True when the master data parsed: without it no text can be shown in the player's language.
    static bool available();
};
