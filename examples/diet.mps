* Diet problem: the cheapest mix of three foods that meets the daily
* needs of calories, protein and calcium.
NAME          DIET
ROWS
 N  COST
 G  CALORIES
 G  PROTEIN
 G  CALCIUM
COLUMNS
    BREAD     COST            2.00   CALORIES          65
    BREAD     PROTEIN          2.2   CALCIUM            4
    MILK      COST            3.50   CALORIES         150
    MILK      PROTEIN          8.0   CALCIUM          285
    CHEESE    COST            8.00   CALORIES         112
    CHEESE    PROTEIN          7.0   CALCIUM          208
RHS
    RHS       CALORIES        2000   PROTEIN           55
    RHS       CALCIUM          800
BOUNDS
 UP BND       BREAD             20
 UP BND       MILK               8
 UP BND       CHEESE            10
ENDATA
