/*
 * Builds the comment frame by passing its owner and parent to TqxBaseFrame.
 */
#include "InfoCommentFrame.h"

TInfoCommentFrame::TInfoCommentFrame(QWidget* AOwner, QWidget* AParent) : TqxBaseFrame(AOwner, AParent) {}
