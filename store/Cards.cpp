// The card calls: the card table's statements run under the record manager's rules.
#include "store/Cards.h"

#include "store/CardTable.h"
#include "store/RecordManager.h"

short PutCard(char* posBlock, const char* key, const StoredCard& card)
{
    const short status = CardWrite(posBlock, [&](CardTable& cards) { return cards.BindPut(key, card); });
    // No row changed: the file has no entry of that key.
    return status == Btr::NoCurrentRecord ? Btr::KeyNotFound : status;
}

short GetCard(const char* posBlock, const char* key, StoredCard* card)
{
    bool found = false;
    const short status = CardRead(posBlock, [&](CardTable& cards) { return cards.Get(key, card, &found); });
    return status == Btr::Success && !found ? Btr::KeyNotFound : status;
}

short DropCard(char* posBlock, const char* key)
{
    const short status = CardWrite(posBlock, [&](CardTable& cards) { return cards.BindDrop(key); });
    // No row changed: the entry had no card, which is what was asked.
    return status == Btr::NoCurrentRecord ? Btr::Success : status;
}

short ReadAllCards(const char* posBlock, const std::function<void(const char* key, const StoredCard& card)>& take)
{
    return CardRead(posBlock, [&](CardTable& cards) { return cards.ReadAll(take); });
}

short ReadAllEntries(const char* posBlock, const std::function<bool(const char* record, const StoredCard* card)>& take)
{
    return CardRead(posBlock, [&](CardTable& cards) { return cards.ReadEntries(take); });
}

short CountCards(const char* posBlock, std::int64_t* count)
{
    *count = 0;
    return CardRead(posBlock, [&](CardTable& cards) { return cards.Count(count); });
}
