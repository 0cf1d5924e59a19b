#pragma once
// Field values in QVariants: conversion to a field's type, comparison and equality, shared by fields, locate,
// sorting and the filter.

#include "qxDataSet.h"

// The value in the form the field type keeps (QString, int, qint64, bool, double, QDate, QTime, QDateTime in UTC,
// QByteArray); a null QVariant stays NULL. Throws EConvertError when the value does not fit.
QVariant ConvertFieldValue(TFieldType ADataType, const QVariant& AValue);

// Orders two values: NULL first; numbers by value; dates and times by their TDateTime; a text against a number or a
// date is read as one when it can be; texts by code unit, or ignoring case.
int CompareFieldValues(const QVariant& ALeft, const QVariant& ARight, bool ACaseInsensitive = false);

// Both NULL, or both non-NULL and equal.
bool SameFieldValue(const QVariant& ALeft, const QVariant& ARight);

// The data type a QVariant would have as a field.
TFieldType FieldTypeOfVariant(const QVariant& AValue);
