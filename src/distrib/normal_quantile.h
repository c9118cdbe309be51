// Standard normal quantile shared by the distribution functions and the
// samplers; 0 for an argument outside (0, 1).
#pragma once

double VQnormsinv(double p);
