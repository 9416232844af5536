/*
 * Views an item's file name inside the host's record, copying nothing.
 */
#include "model/list_item.h"

#include "model/record_reading.h"

std::string_view ListItem::GetFileName() const { return PathFileName(EntryPath(m_pEntry)); }
