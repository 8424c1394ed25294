/*
 * The reads parse the stored text afresh on each call through CNumber, and the null flag is not
 * consulted.
 */
#include "core/db/value.h"

#include "core/text/number.h"

int CValue::intVal() const { return CNumber::parseInt(m_text); }

int CValue::longVal() const { return CNumber::parseLong(m_text); }

double CValue::doubleVal() const { return CNumber::parseDouble(m_text); }

bool CValue::boolVal() const { return CNumber::parseBool(m_text); }
