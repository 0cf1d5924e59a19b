#pragma once
// Stand-in for the data-set layer's field type until its header lands; only the kinds the schema tells apart.
enum class TFieldType { ftUnknown, ftString, ftWideString, ftInteger, ftFloat, ftDateTime, ftBlob, ftMemo };
